// A folder that looks names up without regard to case (macOS's default APFS, FAT and exFAT
// sticks, WSL's /mnt/c, Samba shares), mounted here through a small FUSE file system: a
// reflection file typed as a run-parameter file or as the TOPAS output in another case is that
// very file, and is refused before anything is changed or cut. An existing file is refused
// before anything is made; a run-parameter file not made yet is found only once the reflection
// file is made, since nothing tells that FUSE folds case, and that new file is left, empty: it
// may be another run's by then. Each case checks the console, the exit status and every file of
// the folder afterwards. Skipped where /dev/fuse is missing or the folder cannot be mounted.
// Under Wine, whose file system looks names up without regard to case itself, the same cases
// run in run_same_file_test.

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "case_insensitive_mount.h"
#include "table_case.h"
#include "topas_fixture.h"

namespace driver_test {
namespace {

using test_support::PrintTo;

namespace fs = std::filesystem;
using test_support::CaseInsensitiveMount;
using test_support::crlf_lines;
using test_support::Entries;
using test_support::RunResult;

constexpr std::string_view kOldParameterInput = "an older parameter_input.asc\r\n";
constexpr std::string_view kOldAdvanced = "an older advanced.asc\r\n";

std::string refused(std::string_view first_line) {
  return crlf_lines({"  ", " ---------ERROR----------", first_line,
                     " give it another name and run this program again."});
}

struct CaseInFolder {
  std::string_view what;
  Entries files;  // besides topas.out
  std::string reflection_name;
  int exit_status;
  std::string out_after_prompts;
  Entries made;  // the files made or changed by the run
};

class CaseInsensitiveFolder : public ::testing::TestWithParam<CaseInFolder> {};

TEST_P(CaseInsensitiveFolder, RefusesEverySpellingOfTheSameFile) {
  const CaseInFolder& c = GetParam();
  if (test_support::launcher_in_use()) {
    GTEST_SKIP() << "Windows programs under Wine: the cases run in run_same_file_test";
  }
  const CaseInsensitiveMount mount;
  if (!mount.skip_reason().empty()) GTEST_SKIP() << mount.skip_reason();
  Entries before = c.files;
  before["topas.out"] = join(standard::lines());
  mount.backing().make_entries(before);
  const RunResult result =
      test_support::run_program(test_support::hklextract_path(), {},
                                "topas.out\n" + c.reflection_name + "\no\n", mount.folder());

  Entries after = before;
  for (const auto& [name, bytes] : c.made) after[name] = bytes;
  expect_whole_run(result, mount.backing(),
                   {c.exit_status, both_prompts() + c.out_after_prompts, "", after});
}

const Entries kOldRunParameters = {{"parameter_input.asc", std::string(kOldParameterInput)},
                                   {"advanced.asc", std::string(kOldAdvanced)}};

INSTANTIATE_TEST_SUITE_P(
    Spellings, CaseInsensitiveFolder,
    ::testing::Values(
        CaseInFolder{"parameter_input_not_made_yet_in_capitals", {}, "PARAMETER_INPUT.ASC", 1,
                     refused(" The HKL file is a run-parameter file of this program: "
                             "PARAMETER_INPUT.ASC"),
                     {{"PARAMETER_INPUT.ASC", ""}}},
        CaseInFolder{"existing_advanced_in_another_case", kOldRunParameters, "Advanced.Asc", 1,
                     refused(" The HKL file is a run-parameter file of this program: Advanced.Asc"),
                     {}},
        CaseInFolder{"advanced_not_made_yet_in_another_case", {}, "ADVANCED.asc", 1,
                     refused(" The HKL file is a run-parameter file of this program: ADVANCED.asc"),
                     {{"ADVANCED.asc", ""}}},
        CaseInFolder{"the_topas_file_in_capitals", kOldRunParameters, "TOPAS.OUT", 1,
                     refused(" The HKL file is the TOPAS file itself: TOPAS.OUT"), {}},
        // Any other name is an ordinary reflection file, made as typed.
        CaseInFolder{"another_name", kOldRunParameters, "Out.HKL", 0, crystal_system_menu(),
                     {{"Out.HKL", standard::records()},
                      {"parameter_input.asc", expected_parameter_input("Out.HKL", 'o')},
                      {"advanced.asc", standard_advanced()}}}),
    ::testing::PrintToStringParamName());

// A folder whose inode numbers the kernel makes, one for each name it meets, as libfuse's
// default gives them (sshfs, many FUSE file systems): a hard link, or the same name in another
// case, shows another number than the file it names. The run tells one file by its size, its
// times and its contents, and refuses each before anything is made, changed or cut; two
// different files of one size stay two.
struct NumberedCase {
  std::string_view what;
  Entries files;  // besides topas.out
  std::vector<std::pair<std::string, std::string>> hard_links;  // name, file it links
  std::string reflection_name;
  int exit_status;
  std::string out_after_prompts;
  Entries made;
};

class KernelNumberedFolder : public ::testing::TestWithParam<NumberedCase> {};

TEST_P(KernelNumberedFolder, RefusesAHardLinkOrAnotherCaseOfOneFile) {
  const NumberedCase& c = GetParam();
  if (test_support::launcher_in_use()) GTEST_SKIP() << "a folder of this system's FUSE";
  Entries before = c.files;
  before["topas.out"] = join(standard::lines());
  const CaseInsensitiveMount mount(test_support::FuseNumbers::kKernel);
  if (!mount.skip_reason().empty()) GTEST_SKIP() << mount.skip_reason();
  mount.backing().make_entries(before);
  for (const auto& [name, target] : c.hard_links) {
    fs::create_hard_link(mount.backing().file(target), mount.backing().file(name));
    before[name] = before.at(target);
  }
  struct stat topas = {};
  struct stat other = {};
  const std::string other_name = c.hard_links.empty() ? c.reflection_name : c.hard_links[0].first;
  if (stat((mount.folder() / "topas.out").c_str(), &topas) == 0 &&
      stat((mount.folder() / other_name).c_str(), &other) == 0) {
    // What the case is about: the system's numbers tell two files where there is one.
    EXPECT_NE(topas.st_ino, other.st_ino) << "the folder gives the backing folder's numbers";
  }
  const RunResult result =
      test_support::run_program(test_support::hklextract_path(), {},
                                "topas.out\n" + c.reflection_name + "\no\n", mount.folder());

  Entries after = before;
  for (const auto& [name, bytes] : c.made) after[name] = bytes;
  expect_whole_run(result, mount.backing(),
                   {c.exit_status, both_prompts() + c.out_after_prompts, "", after});
}

INSTANTIATE_TEST_SUITE_P(
    Links, KernelNumberedFolder,
    ::testing::Values(
        NumberedCase{"reflection_file_a_hard_link_of_the_topas_file", kOldRunParameters,
                     {{"link.out", "topas.out"}}, "link.out", 1,
                     refused(" The HKL file is the TOPAS file itself: link.out"), {}},
        NumberedCase{"reflection_file_the_topas_file_in_capitals", kOldRunParameters, {},
                     "TOPAS.OUT", 1, refused(" The HKL file is the TOPAS file itself: TOPAS.OUT"),
                     {}},
        NumberedCase{"advanced_a_hard_link_of_the_topas_file",
                     {{"parameter_input.asc", std::string(kOldParameterInput)}},
                     {{"advanced.asc", "topas.out"}}, "out.hkl", 1,
                     crlf_lines({"  ", " ---------ERROR----------",
                                 " advanced.asc in this folder is the TOPAS file or the HKL file "
                                 "itself;",
                                 " remove it or run this program in another folder."}),
                     {}},
        // Files of one size, written one after the other, are files of their own.
        NumberedCase{"files_of_one_size",
                     {{"parameter_input.asc", std::string(kOldAdvanced.size(), 'p')},
                      {"advanced.asc", std::string(kOldAdvanced.size(), 'a')},
                      {"out.hkl", std::string(kOldAdvanced.size(), 'r')}},
                     {}, "out.hkl", 0, crystal_system_menu(),
                     {{"out.hkl", standard::records()},
                      {"parameter_input.asc", expected_parameter_input("out.hkl", 'o')},
                      {"advanced.asc", standard_advanced()}}}),
    ::testing::PrintToStringParamName());

}  // namespace
}  // namespace driver_test
