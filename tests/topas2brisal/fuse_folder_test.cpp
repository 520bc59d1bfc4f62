// The built topas2brisal in a folder mounted through FUSE that looks names up without regard to
// case, with the backing folder's inode numbers or with numbers the kernel makes for each name it
// meets (libfuse's default, sshfs), so that a hard link or another spelling of the input shows
// another inode number. The input given as the output under such a name is still the input: the
// run is refused before the output is cut, and every file stays as it was. Another file of the
// input's size and other times is another file, and gets the copy (the output, opened to write
// only, gives no digest of its contents, so that its size and times alone tell it from the
// input). Each case checks the console, the exit status and every file of the folder afterwards.
// Skipped where the folder cannot be mounted.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "case_insensitive_mount.h"
#include "table_case.h"
#include "whole_run.h"

namespace {

using test_support::PrintTo;

namespace fs = std::filesystem;
using test_support::crlf_lines;
using test_support::Entries;
using test_support::FuseNumbers;

const std::string kInput = "load hkl_m_d_th2 I\n{\n 1 0 0 2 @ 10\n}\n";
const std::string kNamedInput = crlf_lines({"load hkl_m_d_th2 I", "{", " 1 0 0 2 INT1 10", "}"});

struct FuseCase {
  std::string_view what;
  FuseNumbers numbers;
  Entries files;  // besides in.inp
  bool hard_link;  // link.inp is a hard link of in.inp
  bool older_files;  // the files besides in.inp were last written an hour ago
  std::string output;
  int exit_status;
  std::string err;
  Entries made;  // the files made or changed by the run
};

class Topas2brisalFuseFolder : public ::testing::TestWithParam<FuseCase> {};

TEST_P(Topas2brisalFuseFolder, TellsTheInputByTheFileNotItsNumbers) {
  const FuseCase& c = GetParam();
  if (test_support::launcher_in_use()) GTEST_SKIP() << "a folder of this system's FUSE";
  const test_support::CaseInsensitiveMount mount(c.numbers);
  if (!mount.skip_reason().empty()) GTEST_SKIP() << mount.skip_reason();
  Entries before = c.files;
  before["in.inp"] = kInput;
  mount.backing().make_entries(before);
  if (c.hard_link) {
    fs::create_hard_link(mount.backing().file("in.inp"), mount.backing().file("link.inp"));
    before["link.inp"] = kInput;
  }
  if (c.older_files) {
    for (const auto& [name, bytes] : c.files) {
      const fs::path file = mount.backing().file(name);
      fs::last_write_time(file, fs::last_write_time(file) - std::chrono::hours(1));
    }
  }
  struct stat input = {};
  struct stat output = {};
  if (c.numbers == FuseNumbers::kKernel && stat((mount.folder() / "in.inp").c_str(), &input) == 0 &&
      stat((mount.folder() / c.output).c_str(), &output) == 0) {
    // What the case is about: the system's numbers tell two files where there may be one.
    EXPECT_NE(input.st_ino, output.st_ino) << "the folder gives the backing folder's numbers";
  }
  const test_support::RunResult result = test_support::run_program(
      test_support::topas2brisal_path(), {"in.inp", c.output}, "", mount.folder());

  Entries after = before;
  for (const auto& [name, bytes] : c.made) after[name] = bytes;
  test_support::expect_whole_run(result, mount.backing(), {c.exit_status, "", c.err, after});
}

INSTANTIATE_TEST_SUITE_P(
    Names, Topas2brisalFuseFolder,
    ::testing::Values(
        FuseCase{"hard_link_numbered_by_the_kernel", FuseNumbers::kKernel, {}, true, false,
                 "link.inp", 1, crlf_lines({"can't open link.inp"}), {}},
        FuseCase{"in_capitals_numbered_by_the_kernel", FuseNumbers::kKernel, {}, false, false,
                 "IN.INP", 1, crlf_lines({"can't open IN.INP"}), {}},
        FuseCase{"in_capitals", FuseNumbers::kBackingFolder, {}, false, false, "In.Inp", 1,
                 crlf_lines({"can't open In.Inp"}), {}},
        FuseCase{"another_file_of_its_size", FuseNumbers::kKernel,
                 {{"out.inp", std::string(kInput.size(), 'o')}}, false, true, "out.inp", 0, "",
                 {{"out.inp", kNamedInput}}}),
    ::testing::PrintToStringParamName());

}  // namespace
