// Faults of the file system met by the built topas2brisal: names that are no file it can open
// or create, files and folders it may not read or write, and an input that cannot be read to
// its end. Each case shows the report, the exit status and every file of the folder
// afterwards. (A missing input, a folder given as either file, an output in a missing folder,
// an unreadable input and a full disk are shown in topas2brisal_e2e_test.)

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "process_harness.h"
#include "topas2brisal_run.h"

namespace {

namespace fs = std::filesystem;
using test_support::crlf_lines;
using test_support::ScratchDir;
using topas2brisal_test::expect_cannot_open;
using topas2brisal_test::expect_run;
using topas2brisal_test::OpenFailureCase;
using topas2brisal_test::run_in;

const std::string kInput = "load hkl_m_d_th2 I\n{\n 1 0 0 2 @ 10\n}\n";
const std::string kLongName = std::string(300, 'n') + ".inp";

const OpenFailureCase kUnusableNames[] = {
    {"InputPathThroughAFile",
     {{"file.txt", "x\n"}},
     {"file.txt/in.inp", "out.inp"},
     "can't open file.txt/in.inp"},
    {"OutputPathThroughAFile",
     {{"in.inp", kInput}, {"file.txt", "x\n"}},
     {"in.inp", "file.txt/out.inp"},
     "can't open file.txt/out.inp"},
    {"InputNameTooLong", {{"out.inp", "old\n"}}, {kLongName, "out.inp"}, "can't open " + kLongName},
    {"OutputNameTooLong", {{"in.inp", kInput}}, {"in.inp", kLongName}, "can't open " + kLongName},
};

TEST(Topas2brisalFault, NamesThatAreNoFileCannotBeOpened) {
  for (const OpenFailureCase& c : kUnusableNames) {
    SCOPED_TRACE(c.name);
    expect_cannot_open(c);
  }
}

// The input under any name is still the input: given again as the output, as typed, through
// another spelling or a link, or itself given through a link, it is refused before the output is
// cut (cutting it would empty the input before it is read), and every name stays as it was.
enum class Link { kNone, kHard, kSymbolic };  // link.inp to in.inp

struct SameFileCase {
  const char* name;
  Link link;
  std::vector<std::string> arguments;
  std::string report;
};

const SameFileCase kSameFile[] = {
    {"OutputIsTheInputAsTyped", Link::kNone, {"in.inp", "in.inp"}, "can't open in.inp"},
    {"OutputIsTheInputThroughADot", Link::kNone, {"in.inp", "./in.inp"}, "can't open ./in.inp"},
    {"OutputIsTheInputThroughAFolderAndBack", Link::kNone, {"in.inp", "sub/../in.inp"},
     "can't open sub/../in.inp"},
    {"OutputIsTheInputThroughALinkedFolder", Link::kNone, {"in.inp", "here/in.inp"},
     "can't open here/in.inp"},
    {"OutputIsAHardLinkToTheInput", Link::kHard, {"in.inp", "link.inp"}, "can't open link.inp"},
    {"OutputIsASymbolicLinkToTheInput", Link::kSymbolic, {"in.inp", "link.inp"},
     "can't open link.inp"},
    {"InputIsASymbolicLinkToTheOutput", Link::kSymbolic, {"link.inp", "in.inp"},
     "can't open in.inp"},
};

TEST(Topas2brisalFault, TheInputUnderAnyNameIsNotItsOwnOutput) {
  for (const SameFileCase& c : kSameFile) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    test_support::Entries entries = {{"in.inp", kInput}, {"sub/", ""}};
    dir.make_entries(entries);
    fs::create_directory_symlink(".", dir.file("here"));
    if (c.link == Link::kSymbolic) fs::create_symlink("in.inp", dir.file("link.inp"));
    if (c.link == Link::kHard) fs::create_hard_link(dir.file("in.inp"), dir.file("link.inp"));
    if (c.link != Link::kNone) entries["link.inp"] = kInput;
    const test_support::RunResult result = run_in(dir, c.arguments);
    fs::remove(dir.file("here"));  // a link to the folder itself, which a listing would follow
    expect_run(result, 1, crlf_lines({c.report}), dir, entries);
    EXPECT_EQ(fs::is_symlink(dir.file("link.inp")), c.link == Link::kSymbolic);
    EXPECT_EQ(fs::hard_link_count(dir.file("in.inp")), c.link == Link::kHard ? 2U : 1U);
  }
}

// The input's name in other capitals: the same file where names are looked up without regard to
// case, as Windows programs do under Wine, and on Linux another file, which gets the copy.
TEST(Topas2brisalFault, TheInputInOtherCapitalsIsTheInputWhereCaseIsFolded) {
  ScratchDir dir;
  dir.write("in.inp", kInput);
  const test_support::RunResult result = run_in(dir, {"in.inp", "IN.INP"});
  if (test_support::tools_under_wine()) {
    expect_run(result, 1, crlf_lines({"can't open IN.INP"}), dir, {{"in.inp", kInput}});
  } else {
    expect_run(result, 0, "", dir,
               {{"in.inp", kInput},
                {"IN.INP", crlf_lines({"load hkl_m_d_th2 I", "{", " 1 0 0 2 INT1 10", "}"})}});
  }
}

struct AccessCase {
  OpenFailureCase fault;
  const char* restricted;  // the file or folder whose permissions are set for the run
  fs::perms permissions;
};

const AccessCase kNoAccess[] = {
    {{"ReadOnlyOutput",
      {{"in.inp", kInput}, {"out.inp", "old\n"}},
      {"in.inp", "out.inp"},
      "can't open out.inp"},
     "out.inp",
     fs::perms::owner_read},
    {{"OutputInAReadOnlyFolder",
      {{"in.inp", kInput}, {"locked/", ""}},
      {"in.inp", "locked/out.inp"},
      "can't open locked/out.inp"},
     "locked",
     fs::perms::owner_read | fs::perms::owner_exec},
    {{"InputInAFolderThatMayNotBeEntered",
      {{"locked/", ""}, {"locked/in.inp", kInput}},
      {"locked/in.inp", "out.inp"},
      "can't open locked/in.inp"},
     "locked",
     fs::perms::owner_read},
};

TEST(Topas2brisalFault, FilesWithoutTheRightToUseThemCannotBeOpened) {
  if (const std::string reason = test_support::ordinary_user_unavailable_reason();
      !reason.empty()) {
    GTEST_SKIP() << reason;
  }
  for (const AccessCase& c : kNoAccess) {
    SCOPED_TRACE(c.fault.name);
    expect_cannot_open(c.fault, test_support::FileAccess::kOrdinaryUser, c.restricted,
                       c.permissions);
  }
}

// Reading /proc/self/mem from its start fails at once (the first page of a process is never
// mapped): a read error, not an end of the input.
TEST(Topas2brisalFault, AnInputThatCannotBeReadIsReportedAfterTheLinesCopied) {
  if (test_support::launcher_in_use()) {
    GTEST_SKIP() << "/proc/self/mem is a Linux file; under a launcher it is the launcher's";
  }
  if (!fs::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc/self/mem on this system";
  ScratchDir dir;
  expect_run(run_in(dir, {"/proc/self/mem", "out.inp"}), 1,
             crlf_lines({"can't read /proc/self/mem"}), dir, {{"out.inp", ""}});
}

// A line too long for memory is an input that cannot be read to its end, not a crash: under a
// limit of the address space, a sparse file whose second line is 2 GiB of NUL bytes without a
// line end.
TEST(Topas2brisalFault, ALineTooLongForMemoryIsReportedAfterTheLinesCopied) {
  const std::string reason = test_support::memory_limit_unavailable_reason();
  if (!reason.empty()) GTEST_SKIP() << reason;
  ScratchDir dir;
  dir.write("huge.inp", "load hkl_m_d_th2 I\n");
  fs::resize_file(dir.file("huge.inp"), std::uintmax_t{2} << 30);
  const test_support::RunResult result = test_support::run_program(
      test_support::topas2brisal_path(), {"huge.inp", "out.inp"}, "", dir.path(),
      test_support::FileAccess::kInherited, test_support::Console::kPiped,
      test_support::kRunTimeLimit, std::uint64_t{1} << 30);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, crlf_lines({"can't read huge.inp"}));
  // Listing the folder would read the huge input; the copy is looked at alone.
  EXPECT_EQ(dir.read("out.inp"), crlf_lines({"load hkl_m_d_th2 I"}));
}

// A copy past the largest file the process may write (ulimit -f), and a console that no program
// reads any more (`topas2brisal in.inp | head`, head ended): a write that fails, reported as such
// with status 1, never the end of the process by a signal. The copy holds what the limit let
// through; with the console gone, the copy is whole and only the line that names it is lost.
TEST(Topas2brisalFault, AWriteThatTheSystemRefusesIsReportedNotSignalled) {
  if (test_support::launcher_in_use()) GTEST_SKIP() << "the limits and pipes of this system";
  ScratchDir dir;
  dir.write("in.inp", kInput);
  ASSERT_EQ(run_in(dir, {"in.inp", "out.inp"}).exit_status, 0);
  const std::string copy = dir.read("out.inp");
  fs::remove(dir.file("out.inp"));
  const std::uint64_t limit = copy.size() / 2;
  expect_run(test_support::run_program(test_support::topas2brisal_path(), {"in.inp", "out.inp"}, "",
                                       dir.path(), test_support::FileAccess::kInherited,
                                       test_support::Console::kPiped, test_support::kRunTimeLimit,
                                       std::nullopt, limit),
             1, crlf_lines({"can't write out.inp"}), dir,
             {{"in.inp", kInput}, {"out.inp", copy.substr(0, limit)}});
  fs::remove(dir.file("out.inp"));

  const test_support::RunResult result =
      test_support::run_program(test_support::topas2brisal_path(), {"in.inp"}, "", dir.path(),
                                test_support::FileAccess::kInherited,
                                test_support::Console::kOutputNotRead);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.err, crlf_lines({"can't write standard output"}));
  EXPECT_EQ(dir.entries(), (test_support::Entries{{"in.inp", kInput}, {"in_named.inp", copy}}));
}

}  // namespace
