// The end-to-end harness itself, on standard POSIX programs: what it feeds and captures, and
// the environment variables that choose and launch the executables.

#include "process_harness.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

namespace test_support {
namespace {

// Far more than a pipe holds, so a harness that writes before it reads would hang.
const std::string kLargeInput(8 << 20, 'x');

int lines_of_lf(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(ProcessHarness, FeedsStandardInputAndCapturesBothOutputsCompletely) {
  ScratchDir dir;
  const RunResult result = run_program("/bin/sh", {"-c", "cat; cat >&2 <<EOF\nerr\nEOF\nexit 3"},
                                       kLargeInput, dir.path());
  EXPECT_EQ(result.exit_status, 3);
  EXPECT_EQ(result.out.size(), kLargeInput.size());
  EXPECT_TRUE(result.out == kLargeInput);
  EXPECT_EQ(result.err, "err\n");
}

TEST(ProcessHarness, SurvivesAChildThatLeavesItsInputUnread) {
  ScratchDir dir;
  const RunResult result = run_program("/bin/sh", {"-c", "echo done"}, kLargeInput, dir.path());
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out, "done\n");
}

TEST(ProcessHarness, RunsInTheWorkingFolderAndListsWhatItLeaves) {
  ScratchDir dir;
  dir.write("given", "a\r\n");
  const RunResult result =
      run_program("/bin/sh", {"-c", "mkdir sub && printf 'b\\n' > sub/made"}, "", dir.path());
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(dir.entries(), (std::map<std::string, std::string>{
                               {"given", "a\r\n"}, {"sub/", ""}, {"sub/made", "b\n"}}));
}

TEST(ProcessHarness, ReportsAProgramThatCannotStart) {
  ScratchDir dir;
  const RunResult result = run_program(dir.file("missing"), {}, "", dir.path());
  EXPECT_EQ(result.exit_status, 127);
  EXPECT_NE(result.err.find("cannot start"), std::string::npos) << result.err;
}

// A run that outlives its time fails the test and is ended, with what it started: the shell's
// child holds the output pipe open, so the harness must not wait for that pipe to close.
TEST(ProcessHarness, KillsARunThatOutlivesItsTime) {
  ScratchDir dir;
  RunResult result;
  EXPECT_NONFATAL_FAILURE(
      result = run_program("/bin/sh", {"-c", "echo started; sleep 600 & wait"}, "", dir.path(),
                           FileAccess::kInherited, Console::kPiped, std::chrono::seconds(1)),
      "had not ended after 1 seconds and was killed");
  EXPECT_EQ(result.exit_status, -1);
  EXPECT_EQ(result.out, "started\n");
}

// Standard streams the child may not use: the tool sees a failed write or a failed read.
TEST(ProcessHarness, GivesAConsoleThatCannotBeWrittenOrRead) {
  ScratchDir dir;
  const RunResult unwritable =
      run_program("/bin/sh", {"-c", "echo x || echo cannot write >&2"}, "", dir.path(),
                  FileAccess::kInherited, Console::kUnwritableOutput);
  EXPECT_EQ(unwritable.out, "");
  EXPECT_NE(unwritable.err.find("cannot write"), std::string::npos) << unwritable.err;
  const RunResult unreadable =
      run_program("/bin/sh", {"-c", "read line || echo cannot read"}, "typed\n", dir.path(),
                  FileAccess::kInherited, Console::kUnreadableInput);
  EXPECT_EQ(unreadable.out, "cannot read\n");
}

// Inputs no script can feed: standard input that never ends, and an address space too small to
// hold what it brings.
TEST(ProcessHarness, GivesEndlessInputAndLimitsTheAddressSpace) {
  ScratchDir dir;
  constexpr std::uint64_t kLimit = std::uint64_t{512} << 20;
  const RunResult result =
      run_program("/bin/sh", {"-c", "head -c 8 | od -An -tx1; ulimit -v"}, "typed\n", dir.path(),
                  FileAccess::kInherited, Console::kEndlessInput, kRunTimeLimit, kLimit);
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out, " 74 79 70 65 64 0a 00 00\n" + std::to_string(kLimit >> 10) + "\n");
}

TEST(ProcessHarness, ScratchFoldersAreFreshAndRemoved) {
  std::filesystem::path first;
  {
    ScratchDir dir;
    ScratchDir other;
    first = dir.path();
    EXPECT_NE(dir.path(), other.path());
    EXPECT_TRUE(dir.entries().empty());
    dir.write("f", "x");
  }
  EXPECT_FALSE(std::filesystem::exists(first));
}

TEST(ProcessHarness, PutsTheLauncherInFrontOfTheExecutable) {
  if (launcher_in_use()) GTEST_SKIP() << "TOPAS_TOOLS_TEST_LAUNCHER is set for this run";
  ScratchDir dir;
  const ScopedVariable launcher("TOPAS_TOOLS_TEST_LAUNCHER", " env \tGREETING=hello ");
  EXPECT_TRUE(launcher_in_use());
  const RunResult result = run_program("/bin/sh", {"-c", "echo $GREETING"}, "", dir.path());
  EXPECT_EQ(result.out, "hello\n");
}

TEST(ProcessHarness, ReportedPathsAreOnDriveZUnderWine) {
  if (launcher_in_use()) GTEST_SKIP() << "TOPAS_TOOLS_TEST_LAUNCHER is set for this run";
  EXPECT_EQ(reported_path("/tmp/run/a.out"), "/tmp/run/a.out");
  {
    const ScopedVariable launcher("TOPAS_TOOLS_TEST_LAUNCHER", "/usr/lib/wine/wine64");
    EXPECT_EQ(reported_path("/tmp/run/a.out"), "Z:\\tmp\\run\\a.out");
  }
  const ScopedVariable launcher("TOPAS_TOOLS_TEST_LAUNCHER", "env");
  EXPECT_EQ(reported_path("/tmp/run/a.out"), "/tmp/run/a.out");
}

// A stand-in for Wine that counts its starts and, for the first `failing_starts` of them, ends
// as Wine's loader does when it cannot map its shared page: status 1 before the program runs,
// with the loader's line on standard error, or nothing where WINEDEBUG hides it.
struct LoaderCase {
  const char* name;
  int failing_starts;
  const char* failure_line;
  int expected_starts;
  int expected_status;
};

TEST(ProcessHarness, StartsAProgramAgainOnceWhenWinesLoaderFailedBeforeIt) {
  if (launcher_in_use()) GTEST_SKIP() << "TOPAS_TOOLS_TEST_LAUNCHER is set for this run";
  // As Wine 8 writes it, and with the thread number that WINEDEBUG=+tid puts before it.
  const std::string loader_line =
      "err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data: c0000018\n";
  const std::string numbered_loader_line = "0024:" + loader_line;
  const LoaderCase cases[] = {
      {"a loader failure, then a run", 1, loader_line.c_str(), 2, 0},
      {"a loader failure with the thread's number, then a run", 1, numbered_loader_line.c_str(), 2,
       0},
      {"a loader failure that WINEDEBUG hides, then a run", 1, "", 2, 0},
      {"two loader failures: the second is the result", 2, loader_line.c_str(), 2, 1},
      {"a status 1 of the program's own is not run again", 1, "error", 1, 1},
      {"nor one whose report follows a line of Wine's", 1,
       "fixme:console:default_ctrl_handler\nerror", 1, 1},
  };
  for (const LoaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.write("wine-stand-in",
              "#!/bin/sh\necho x >> starts\nif [ $(wc -l < starts) -le " +
                  std::to_string(c.failing_starts) + " ]; then printf '%s' '" + c.failure_line +
                  "' >&2; exit 1; fi\nexec \"$@\"\n");
    std::filesystem::permissions(dir.file("wine-stand-in"), std::filesystem::perms::owner_all);
    const ScopedVariable launcher("TOPAS_TOOLS_TEST_LAUNCHER", dir.file("wine-stand-in").string());
    const RunResult result = run_program("/bin/sh", {"-c", "echo ran"}, "", dir.path());
    EXPECT_EQ(result.exit_status, c.expected_status) << result.err;
    EXPECT_EQ(lines_of_lf(dir.read("starts")), c.expected_starts);
    EXPECT_EQ(result.out, c.expected_status == 0 ? "ran\n" : "");
  }
}

TEST(ProcessHarness, EnvironmentChoosesTheExecutables) {
  using PathOf = std::filesystem::path (*)();
  const std::pair<const char*, PathOf> choices[] = {{"TOPAS2BRISAL_EXE", &topas2brisal_path},
                                                    {"HKLEXTRACT_EXE", &hklextract_path}};
  for (const auto& [variable, path_of] : choices) {
    SCOPED_TRACE(variable);
    if (std::getenv(variable) != nullptr) continue;  // chosen for this run already
    const std::filesystem::path built = path_of();
    EXPECT_FALSE(built.empty());
    const ScopedVariable chosen(variable, "/opt/tools/tool.exe");
    EXPECT_EQ(path_of(), "/opt/tools/tool.exe");
  }
}

}  // namespace
}  // namespace test_support
