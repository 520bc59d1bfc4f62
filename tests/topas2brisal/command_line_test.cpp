// The command line of the built topas2brisal: --help, -h or /? as the only argument shows the
// help, --version the version, each on standard output with status 0 and no file touched. One
// other argument is still the usage report, and two are still the names of the files.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "process_harness.h"
#include "tool_help.h"
#include "tool_version.h"
#include "topas2brisal_run.h"

namespace {

using test_support::crlf_lines;
using test_support::Entries;
using test_support::RunResult;
using test_support::ScratchDir;
using topas2brisal_test::expect_run;
using topas2brisal_test::run_in;

const std::string kInput = "load hkl_m_d_th2 I\n{\n 1 0 0 2 @ 10\n}\n";
// The help with its lines ended by CR LF, to check the width of its lines.
const std::string kHelp = [] {
  std::string help;
  for (const std::string_view line : topas2brisal::help_lines()) help += std::string(line) + "\r\n";
  return help;
}();

const std::string kNamedInput = crlf_lines({"load hkl_m_d_th2 I", "{", " 1 0 0 2 INT1 10", "}"});

// The help fits an 80-column console, every line ended with CR LF, and covers what a console
// tool's help is for: the call, what is written, the statuses, the README.
TEST(Topas2brisalCommandLine, TheHelpFitsTheConsoleAndCoversTheTool) {
  const std::string& help = kHelp;
  test_support::expect_console_lines(help, 80);
  for (const char* text : {"Usage: topas2brisal in_file out_file", "load hkl_m_d_th2 I", "INT1",
                           "Exit status", "README", "--version"}) {
    EXPECT_NE(help.find(text), std::string::npos) << text;
  }
}

TEST(Topas2brisalCommandLine, HelpAndVersionAreAllARunDoes) {
  const std::vector<std::pair<std::string, std::string>> requests = {
      {"--help", test_support::system_lines(topas2brisal::help_lines())},
      {"-h", test_support::system_lines(topas2brisal::help_lines())},
      {"/?", test_support::system_lines(topas2brisal::help_lines())},
      {"--version", "topas2brisal " + std::string(kToolVersion) + test_support::system_line_end()},
  };
  for (const auto& [argument, out] : requests) {
    SCOPED_TRACE(argument);
    ScratchDir dir;
    dir.make_entries({{"in.inp", kInput}});
    const RunResult result = run_in(dir, {argument});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.out, out);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(dir.entries(), (Entries{{"in.inp", kInput}}));
  }
}

TEST(Topas2brisalCommandLine, HelpThatCannotBeWrittenIsReported) {
  ScratchDir dir;
  const RunResult result = test_support::run_program(
      test_support::topas2brisal_path(), {"--help"}, "", dir.path(),
      test_support::FileAccess::kInherited, test_support::Console::kUnwritableOutput);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.err, crlf_lines({"can't write standard output"}));
  EXPECT_EQ(dir.entries(), Entries{});
}

// Any other single word is the usage report, as before.
TEST(Topas2brisalCommandLine, AnyOtherOneArgumentIsTheUsageReport) {
  const std::string usage = crlf_lines({"usage: topas2brisal in_file out_file ", "  "});
  for (const char* argument :
       {"--HELP", "-help", "-H", "/h", "-?", "help", "--versions", "-v", "in.inp"}) {
    SCOPED_TRACE(argument);
    ScratchDir dir;
    dir.make_entries({{"in.inp", kInput}});
    expect_run(run_in(dir, {argument}), 1, usage, dir, {{"in.inp", kInput}});
  }
}

// Beside another argument the words are file names, as before.
TEST(Topas2brisalCommandLine, WithTwoArgumentsTheWordsAreFileNames) {
  ScratchDir dir;
  dir.make_entries({{"in.inp", kInput}});
  expect_run(run_in(dir, {"--help", "out.inp"}), 1, crlf_lines({"can't open --help"}), dir,
             {{"in.inp", kInput}});
  expect_run(run_in(dir, {"in.inp", "--version"}), 0, "", dir,
             {{"in.inp", kInput}, {"--version", kNamedInput}});
}

}  // namespace
