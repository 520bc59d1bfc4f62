// The files hklextract writes never replace the files it reads or each other: a reflection file
// named as a run-parameter file of the working folder, in any spelling or through a link, and a
// run-parameter file that is a link to the TOPAS output or to the reflection file are refused
// once the TOPAS output is open, before any file is made, changed or cut. Each case compares
// the console, the exit status and every entry of the folder, links as links.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "table_case.h"
#include "topas_fixture.h"

namespace driver_test {
namespace {

using test_support::PrintTo;

namespace fs = std::filesystem;
using test_support::crlf_lines;
using test_support::Entries;
using test_support::RunResult;

constexpr std::string_view kOldRecords = "an older reflection file\r\n";
constexpr std::string_view kOldParameterInput = "an older parameter_input.asc\r\n";
constexpr std::string_view kOldAdvanced = "an older advanced.asc\r\n";

// Every entry of the folder: a symbolic link as the name it points to, a folder as such, a file
// as its bytes (hard links each as the bytes of their one file).
std::map<std::string, std::string> folder_state(const fs::path& folder) {
  std::map<std::string, std::string> state;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().lexically_relative(folder).generic_string();
    if (entry.is_symlink()) {
      state[name] = "link to " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      state[name] = "folder";
    } else {
      std::ifstream file(entry.path(), std::ios::binary);
      state[name].assign(std::istreambuf_iterator<char>(file), {});
    }
  }
  return state;
}

std::string refused_as_run_parameter_file(std::string_view reflection_name) {
  const std::string text = " The HKL file is a run-parameter file of this program: ";
  const std::string name(reflection_name);
  // A name that does not fit beside the text (a full path) starts the next console line.
  const bool fits = text.size() + name.size() <= 80;
  return fits ? crlf_lines({"  ", " ---------ERROR----------", text + name,
                            " give it another name and run this program again."})
              : crlf_lines({"  ", " ---------ERROR----------", text, " " + name,
                            " give it another name and run this program again."});
}

std::string run_parameter_file_in_the_way(std::string_view run_parameter_name) {
  if (run_parameter_name == "both") {
    return crlf_lines({
        "  ",
        " ---------ERROR----------",
        " parameter_input.asc and advanced.asc in this folder are one file;",
        " remove one of them or run this program in another folder.",
    });
  }
  return crlf_lines({
      "  ",
      " ---------ERROR----------",
      " " + std::string(run_parameter_name) +
          " in this folder is the TOPAS file or the HKL file itself;",
      " remove it or run this program in another folder.",
  });
}

enum class Link { kSymbolic, kHard };

struct LinkMade {
  std::string_view name;
  std::string_view target;  // relative to the folder
  Link kind;
};

enum class Where { kEverywhere, kWindowsOnly, kLinuxOnly };

struct RefusalCase {
  std::string_view what;
  Entries files;                // made before the run, besides topas.out
  std::vector<LinkMade> links;  // made after the files
  // As typed; "{folder}/" stands for the folder's full path and its separator, as the tool
  // under test spells it.
  std::string reflection_name;
  // The run-parameter file reported as in the way, or "both" when the two are one file; empty
  // when the reflection file is refused as a run-parameter file, as it is whenever the two are
  // one file, whichever name is the link.
  std::string_view in_the_way;
  Where where = Where::kEverywhere;
};

class FilesThatReplaceEachOther : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(FilesThatReplaceEachOther, AreRefusedBeforeAnyFileIsTouched) {
  const RefusalCase& c = GetParam();
  if (c.where == Where::kWindowsOnly && !test_support::tools_under_wine()) {
    GTEST_SKIP() << "names that only Windows takes as the same";
  }
  if (c.where == Where::kLinuxOnly && test_support::tools_under_wine()) {
    GTEST_SKIP() << "Windows programs do not see a symbolic link as a link";
  }
  HklextractRun run;
  const fs::path folder = run.folder().path();
  run.write("topas.out", join(standard::lines()));
  run.folder().make_entries(c.files);
  for (const LinkMade& link : c.links) {
    if (link.kind == Link::kSymbolic) {
      fs::create_symlink(link.target, folder / link.name);
    } else {
      fs::create_hard_link(folder / link.target, folder / link.name);
    }
  }
  std::string reflection_name = c.reflection_name;
  if (const std::size_t at = reflection_name.find("{folder}/"); at != std::string::npos) {
    const std::string full = run.full_path("x");
    reflection_name.replace(at, 9, full.substr(0, full.size() - 1));
  }
  const auto before = folder_state(folder);
  const RunResult result = run.run("", "topas.out\n" + reflection_name + "\no\n");

  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.out, both_prompts() + (c.in_the_way.empty()
                                              ? refused_as_run_parameter_file(reflection_name)
                                              : run_parameter_file_in_the_way(c.in_the_way)));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(folder_state(folder), before);
}

const Entries kOldRunParameters = {{"parameter_input.asc", std::string(kOldParameterInput)},
                                   {"advanced.asc", std::string(kOldAdvanced)}};

INSTANTIATE_TEST_SUITE_P(
    ReflectionFileIsARunParameterFile, FilesThatReplaceEachOther,
    ::testing::Values(
        // Not made yet: compared by where they would be made.
        RefusalCase{"parameter_input_not_made_yet", {}, {}, "parameter_input.asc", ""},
        RefusalCase{"advanced_not_made_yet", {}, {}, "advanced.asc", ""},
        RefusalCase{"existing_parameter_input", kOldRunParameters, {}, "parameter_input.asc", ""},
        // The name as typed, blanks included.
        RefusalCase{"advanced_with_blanks_around", kOldRunParameters, {}, "  advanced.asc ", ""},
        RefusalCase{"through_another_spelling", {{"sub/", ""}}, {}, "./sub/../advanced.asc", ""},
        RefusalCase{"by_its_full_path", {}, {}, "{folder}/parameter_input.asc", ""},
        RefusalCase{"through_a_linked_folder", {}, {{"here", ".", Link::kSymbolic}},
                    "here/parameter_input.asc", ""},
        // After a linked folder ".." leads to the parent of the folder linked to: here back to
        // this folder, which the text of the name alone does not show.
        RefusalCase{"through_dot_dot_after_a_linked_folder",
                    {{"sub/", ""}, {"sub/deeper/", ""}},
                    {{"s", "sub/deeper", Link::kSymbolic}},
                    "s/../../advanced.asc", "", Where::kLinuxOnly},
        RefusalCase{"through_a_symbolic_link", kOldRunParameters,
                    {{"soft.hkl", "advanced.asc", Link::kSymbolic}}, "soft.hkl", "",
                    Where::kLinuxOnly},
        // Windows programs see no symbolic link, only two names of one file.
        RefusalCase{"through_a_symbolic_link_seen_from_windows", kOldRunParameters,
                    {{"soft.hkl", "advanced.asc", Link::kSymbolic}}, "soft.hkl", "",
                    Where::kWindowsOnly},
        // The name typed is the run-parameter file's entry, whatever file that leads to.
        RefusalCase{"that_is_itself_a_link", {{"other.asc", std::string(kOldAdvanced)}},
                    {{"advanced.asc", "other.asc", Link::kSymbolic}}, "advanced.asc", ""},
        // Opening the link would make advanced.asc, which the run then writes over.
        RefusalCase{"through_a_link_to_a_run_parameter_file_not_made_yet",
                    {},
                    {{"soft.hkl", "advanced.asc", Link::kSymbolic}},
                    "soft.hkl", "",
                    Where::kLinuxOnly},
        RefusalCase{"in_another_case", kOldRunParameters, {}, "ADVANCED.ASC", "",
                    Where::kWindowsOnly},
        RefusalCase{"not_made_yet_in_another_case", {}, {}, "Parameter_Input.ASC", "",
                    Where::kWindowsOnly},
        // Windows drops the dots and blanks at the end of a name.
        RefusalCase{"with_a_dot_at_the_end", {}, {}, "advanced.asc.", "", Where::kWindowsOnly}),
    ::testing::PrintToStringParamName());

INSTANTIATE_TEST_SUITE_P(
    RunParameterFileIsAnotherFileOfTheRun, FilesThatReplaceEachOther,
    ::testing::Values(
        RefusalCase{"parameter_input_linked_to_the_topas_file",
                    {},
                    {{"parameter_input.asc", "topas.out", Link::kSymbolic}},
                    "out.hkl",
                    "parameter_input.asc"},
        RefusalCase{"advanced_hard_linked_to_the_topas_file",
                    {{"parameter_input.asc", std::string(kOldParameterInput)}},
                    {{"advanced.asc", "topas.out", Link::kHard}},
                    "out.hkl",
                    "advanced.asc"},
        RefusalCase{"advanced_linked_to_the_reflection_file",
                    {{"out.hkl", std::string(kOldRecords)}},
                    {{"advanced.asc", "out.hkl", Link::kSymbolic}},
                    "out.hkl",
                    ""},
        RefusalCase{"parameter_input_hard_linked_to_the_reflection_file",
                    {{"data/", ""}, {"data/out.hkl", std::string(kOldRecords)}},
                    {{"parameter_input.asc", "data/out.hkl", Link::kHard}},
                    "data/out.hkl",
                    ""},
        RefusalCase{"hard_linked_to_a_reflection_file_of_another_name", kOldRunParameters,
                    {{"hard.hkl", "parameter_input.asc", Link::kHard}}, "hard.hkl", ""},
        // The reflection file made through the link would be written over by the run parameters.
        RefusalCase{"parameter_input_linked_to_a_reflection_file_not_made_yet",
                    {},
                    {{"parameter_input.asc", "out.hkl", Link::kSymbolic}},
                    "out.hkl",
                    "",
                    Where::kLinuxOnly},
        // advanced.asc, written last, would replace parameter_input.asc.
        RefusalCase{"run_parameter_files_linked_to_each_other",
                    {{"parameter_input.asc", std::string(kOldParameterInput)}},
                    {{"advanced.asc", "parameter_input.asc", Link::kSymbolic}},
                    "out.hkl",
                    "both"},
        RefusalCase{"run_parameter_files_hard_linked_to_each_other",
                    {{"advanced.asc", std::string(kOldAdvanced)}},
                    {{"parameter_input.asc", "advanced.asc", Link::kHard}},
                    "out.hkl",
                    "both"},
        // Links to one file not there yet, found before the old reflection file is cut and
        // before that file is made.
        RefusalCase{"run_parameter_files_linked_to_one_missing_file",
                    {{"out.hkl", std::string(kOldRecords)}},
                    {{"parameter_input.asc", "x.asc", Link::kSymbolic},
                     {"advanced.asc", "x.asc", Link::kSymbolic}},
                    "out.hkl",
                    "both",
                    Where::kLinuxOnly},
        RefusalCase{"advanced_linked_to_a_parameter_input_not_made_yet",
                    {{"out.hkl", std::string(kOldRecords)}},
                    {{"advanced.asc", "parameter_input.asc", Link::kSymbolic}},
                    "out.hkl",
                    "both",
                    Where::kLinuxOnly},
        RefusalCase{"chains_of_links_to_one_missing_file",
                    {{"out.hkl", std::string(kOldRecords)}, {"sub/", ""}},
                    {{"sub/y.asc", "../x.asc", Link::kSymbolic},
                     {"parameter_input.asc", "sub/y.asc", Link::kSymbolic},
                     {"advanced.asc", "./x.asc", Link::kSymbolic}},
                    "out.hkl",
                    "both",
                    Where::kLinuxOnly},
        // Both in the way: the report is given for parameter_input.asc.
        RefusalCase{"both_linked",
                    {},
                    {{"advanced.asc", "topas.out", Link::kSymbolic},
                     {"parameter_input.asc", "topas.out", Link::kHard}},
                    "out.hkl",
                    "parameter_input.asc"},
        // The reflection file that is a run-parameter file is reported first.
        RefusalCase{"both_linked_one_to_the_reflection_file",
                    {{"out.hkl", std::string(kOldRecords)}},
                    {{"advanced.asc", "topas.out", Link::kSymbolic},
                     {"parameter_input.asc", "out.hkl", Link::kHard}},
                    "out.hkl",
                    ""}),
    ::testing::PrintToStringParamName());

// A TOPAS output file that the user may not write, typed as the reflection file: refused as
// itself, not as a file that cannot be opened for writing.
TEST(FilesThatReplaceEachOther, AReadOnlyTopasFileAsTheReflectionFileIsRefusedAsItself) {
  const std::string reason = test_support::ordinary_user_unavailable_reason();
  if (!reason.empty()) GTEST_SKIP() << reason;
  HklextractRun run;
  run.write("topas.out", join(standard::lines()));
  run.folder().make_entries(kOldRunParameters);
  const auto before = folder_state(run.folder().path());
  RunResult result;
  {
    const test_support::ScopedPermissions read_only(run.folder().file("topas.out"),
                                                    fs::perms::owner_read);
    result = run.run("", "topas.out\n./topas.out\no\n", test_support::FileAccess::kOrdinaryUser);
  }
  EXPECT_EQ(result.exit_status, 1) << result.err;
  EXPECT_EQ(result.out, both_prompts() + crlf_lines({"  ", " ---------ERROR----------",
                                                     " The HKL file is the TOPAS file itself: ./topas.out",
                                                     " give it another name and run this program again."}));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(folder_state(run.folder().path()), before);
}

// A reflection file named like a run-parameter file, but in another folder, is an ordinary
// reflection file.
TEST(FilesThatReplaceEachOther, ARunParameterNameInAnotherFolderIsAReflectionFile) {
  HklextractRun run;
  run.folder().make_entries({{"sub/", ""}});
  const RunResult result = run.run(join(standard::lines()), "topas.out\nsub/advanced.asc\no\n");

  expect_whole_run(
      result, run.folder(),
      {0, both_prompts() + crystal_system_menu(), "",
       Entries{{"topas.out", join(standard::lines())},
               {"sub/", ""},
               {"sub/advanced.asc", standard::records()},
               {"parameter_input.asc", expected_parameter_input("sub/advanced.asc", 'o')},
               {"advanced.asc", standard_advanced()}}});
}

// The same the other way: "sub/../advanced.asc" looks like this folder's advanced.asc, but with
// sub a link to elsewhere/x it names elsewhere/advanced.asc, an ordinary reflection file.
TEST(FilesThatReplaceEachOther, DotDotAfterALinkedFolderLeadsWhereTheLinkPoints) {
  if (test_support::tools_under_wine()) {
    GTEST_SKIP() << "Windows programs do not see a symbolic link as a link";
  }
  HklextractRun run;
  run.folder().make_entries({{"elsewhere/", ""}, {"elsewhere/x/", ""}});
  fs::create_symlink("elsewhere/x", run.folder().path() / "sub");
  const RunResult result = run.run(join(standard::lines()), "topas.out\nsub/../advanced.asc\no\n");

  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out, both_prompts() + crystal_system_menu());
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(folder_state(run.folder().path()),
            (std::map<std::string, std::string>{
                {"topas.out", join(standard::lines())},
                {"elsewhere", "folder"},
                {"elsewhere/x", "folder"},
                {"elsewhere/advanced.asc", standard::records()},
                {"sub", "link to elsewhere/x"},
                {"parameter_input.asc", expected_parameter_input("sub/../advanced.asc", 'o')},
                {"advanced.asc", standard_advanced()}}));
}

// A report names the file as the system looked it up: after a link to another folder, ".."
// leads to that folder's parent, where no such file is, even though one stands under the name
// in this folder.
TEST(FilesThatReplaceEachOther, AReportNamesTheFileTheSystemLookedFor) {
  if (test_support::tools_under_wine()) {
    GTEST_SKIP() << "Windows programs do not see a symbolic link as a link";
  }
  HklextractRun run;
  run.folder().make_entries({{"elsewhere/", ""}, {"elsewhere/x/", ""}});
  fs::create_symlink("elsewhere/x", run.folder().path() / "lnk");
  run.write("missing.out", join(standard::lines()));
  const RunResult result = run.run("", "lnk/../missing.out\nout.hkl\no\n");

  EXPECT_EQ(result.exit_status, 29);
  EXPECT_EQ(result.out, both_prompts());
  EXPECT_EQ(result.err, report_line(29, "file not found", 10, run.full_path("lnk/../missing.out")));
  EXPECT_EQ(run.full_path("lnk/../missing.out"),
            (fs::weakly_canonical(run.folder().path()) / "lnk/../missing.out").string());
}

// A link made in the folder after the start, while the run waits for its letter, is met as each
// run-parameter file is opened to be written: the run ends with the report and status 1, its
// records written (the old reflection file is then replaced) and the file the link leads to
// left as it was, or as the run wrote it before.
struct LateLinkCase {
  std::string_view what;
  LinkMade link;
  std::string report;
  Entries after;  // besides topas.out and out.hkl, which holds the records
};

class LinkMadeWhileTheRunWaits : public ::testing::TestWithParam<LateLinkCase> {};

TEST_P(LinkMadeWhileTheRunWaits, IsRefusedAsTheFileIsOpened) {
  const LateLinkCase& c = GetParam();
  if (c.link.kind == Link::kSymbolic && test_support::tools_under_wine()) {
    GTEST_SKIP() << "Windows programs do not see a symbolic link as a link";
  }
  HklextractRun run;
  const fs::path folder = run.folder().path();
  run.write("topas.out", join(standard::lines()));
  run.write("out.hkl", kOldRecords);
  test_support::RunningProgram program(test_support::hklextract_path(), {}, folder);
  program.write_input("topas.out\nout.hkl\n");
  ASSERT_TRUE(program.wait_for_output(crystal_system_menu())) << "no crystal-system question";
  if (c.link.kind == Link::kSymbolic) {
    fs::create_symlink(c.link.target, folder / c.link.name);
  } else {
    fs::create_hard_link(folder / c.link.target, folder / c.link.name);
  }
  program.write_input("o\n");
  const RunResult result = program.finish();

  EXPECT_EQ(result.exit_status, 1) << result.err;
  EXPECT_EQ(result.out, both_prompts() + crystal_system_menu() + c.report);
  EXPECT_EQ(result.err, "");
  std::map<std::string, std::string> expected = {{"topas.out", join(standard::lines())},
                                                 {"out.hkl", standard::records()}};
  for (const auto& [name, bytes] : c.after) expected[name] = bytes;
  EXPECT_EQ(folder_state(folder), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinkMadeWhileTheRunWaits,
    ::testing::Values(
        // parameter_input.asc, not made before, is made and written; advanced.asc leads to it.
        LateLinkCase{"advanced_to_a_parameter_input_not_made_yet",
                     {"advanced.asc", "parameter_input.asc", Link::kSymbolic},
                     run_parameter_file_in_the_way("both"),
                     {{"parameter_input.asc", expected_parameter_input("out.hkl", 'o')},
                      {"advanced.asc", "link to parameter_input.asc"}}},
        LateLinkCase{"advanced_a_hard_link_of_the_topas_file",
                     {"advanced.asc", "topas.out", Link::kHard},
                     run_parameter_file_in_the_way("advanced.asc"),
                     {{"parameter_input.asc", expected_parameter_input("out.hkl", 'o')},
                      {"advanced.asc", join(standard::lines())}}},
        LateLinkCase{"parameter_input_to_the_reflection_file",
                     {"parameter_input.asc", "out.hkl", Link::kSymbolic},
                     run_parameter_file_in_the_way("parameter_input.asc"),
                     {{"parameter_input.asc", "link to out.hkl"}}}),
    ::testing::PrintToStringParamName());

}  // namespace
}  // namespace driver_test
