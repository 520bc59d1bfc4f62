// The command line of the built topas2brisal: --help, -h or /? as the only argument shows the
// help, --version the version, each on standard output with status 0 and no file touched, their
// lines ended as the system ends them. One other argument that begins with "-" is the usage
// report, and two are still the names of the files.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "process_harness.h"
#include "reports.h"
#include "tool_version.h"
#include "topas2brisal_run.h"

namespace {

using test_support::crlf_lines;
using test_support::Entries;
using test_support::RunResult;
using test_support::ScratchDir;
using test_support::expect_whole_run;
using topas2brisal_test::expect_run;
using topas2brisal_test::run_in;

const std::string kInput = "load hkl_m_d_th2 I\n{\n 1 0 0 2 @ 10\n}\n";
// The help with its lines ended by CR LF, to check the width of its lines.
const std::string kHelp = [] {
  std::string help;
  for (const std::string_view line : topas2brisal::help_lines()) help += std::string(line) + "\r\n";
  return help;
}();

// Where the Windows tools' help says the README is: the zip holds it beside them.
constexpr std::string_view kWindowsReadme =
    "More in README.txt, beside topas2brisal.exe in the folder of the zip.";

const std::string kNamedInput = crlf_lines({"load hkl_m_d_th2 I", "{", " 1 0 0 2 INT1 10", "}"});

// The help fits an 80-column console, every line ended with CR LF, and covers what a console
// tool's help is for: the call, what is written, the statuses, the README.
TEST(Topas2brisalCommandLine, TheHelpFitsTheConsoleAndCoversTheTool) {
  const std::string& help = kHelp;
  test_support::expect_console_lines(help, 80);
  for (const char* text : {"Usage: topas2brisal in_file [out_file]", "_named", "load hkl_m_d_th2 I", "INT1",
                           "Exit status", "README", "man topas2brisal", "--version"}) {
    EXPECT_NE(help.find(text), std::string::npos) << text;
  }
}

TEST(Topas2brisalCommandLine, HelpAndVersionAreAllARunDoes) {
  const std::vector<std::pair<std::string, std::string>> requests = {
      {"--help", test_support::help_of_tools_under_test(topas2brisal::help_lines(), kWindowsReadme)},
      {"-h", test_support::help_of_tools_under_test(topas2brisal::help_lines(), kWindowsReadme)},
      {"/?", test_support::help_of_tools_under_test(topas2brisal::help_lines(), kWindowsReadme)},
      {"--version", "topas2brisal " + std::string(kToolVersion) + test_support::system_line_end()},
  };
  for (const auto& [argument, out] : requests) {
    SCOPED_TRACE(argument);
    ScratchDir dir;
    dir.make_entries({{"in.inp", kInput}});
    expect_whole_run(run_in(dir, {argument}), dir, {0, out, "", {{"in.inp", kInput}}});
  }
}

TEST(Topas2brisalCommandLine, HelpThatCannotBeWrittenIsReported) {
  ScratchDir dir;
  const RunResult result = test_support::run_program(
      test_support::topas2brisal_path(), {"--help"}, "", dir.path(),
      test_support::FileAccess::kInherited, test_support::Console::kUnwritableOutput);
  // Nothing of the standard output is captured: it is open for reading only.
  expect_whole_run(result, dir, {1, "", crlf_lines({"can't write standard output"}), {}});
}

// Any other single word that begins with "-" is the usage report: a mistyped option, not a file.
TEST(Topas2brisalCommandLine, AnyOtherOneOptionIsTheUsageReport) {
  const std::string usage = crlf_lines({"usage: topas2brisal in_file out_file ", "  "});
  for (const char* argument :
       {"--HELP", "-help", "-H", "-?", "--versions", "--verison", "-v", "-"}) {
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

// One argument is a dropped file: the run is the one with the copy's name beside it as the
// second argument, file for file and byte for byte, and a copy written whole is named on
// standard output, whatever the exit status. Explorer gives the full path, here with a blank
// and a non-ASCII letter, in a folder whose name has a dot.
TEST(Topas2brisalCommandLine, ADroppedFileIsCopiedBesideItself) {
  struct Case {
    Entries before;
    std::string dropped;  // in the folder
    std::string copy;     // likewise
    bool copy_whole = true;
  };
  const std::string folder = "δ data.v2/";
  const std::vector<Case> cases = {
      {{{"refine.inp", kInput}}, "refine.inp", "refine_named.inp"},
      {{{"a", kInput}}, "a", "a_named"},
      {{{".hidden", kInput}}, ".hidden", ".hidden_named"},
      {{{"X.INP", kInput}, {"X_named.INP", "old copy\n"}}, "X.INP", "X_named.INP"},
      {{{folder, ""}, {folder + "pawley run.inp", kInput}}, folder + "pawley run.inp",
       folder + "pawley run_named.inp"},
      {{{folder, ""}, {folder + "refine", kInput}}, folder + "refine", folder + "refine_named"},
      // The copy whole, the report of an input without a list after the name: no keyword, an
      // empty input, and a Pawley phase whose list TOPAS has yet to generate (with the hint).
      {{{"plain.inp", "r_wp 0\n"}}, "plain.inp", "plain_named.inp"},
      {{{"empty.inp", ""}}, "empty.inp", "empty_named.inp"},
      {{{"first.inp", "xdd a.xye\n\thkl_Is\n\t\tspace_group P1\n"}}, "first.inp",
       "first_named.inp"},
      // No copy written whole: the report of the two-argument run, and no name on stdout.
      {{}, "missing.inp", "missing_named.inp", false},
      {{{"busy.inp", kInput}, {"busy_named.inp/", ""}}, "busy.inp", "busy_named.inp", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dropped);
    ScratchDir dir;
    const std::string full_path = test_support::reported_path(dir.file(c.dropped));
    const std::string copy_path = test_support::reported_path(dir.file(c.copy));
    dir.make_entries(c.before);
    const RunResult given = run_in(dir, {full_path, copy_path});
    const Entries after_given = dir.entries();
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      std::filesystem::remove_all(entry.path());
    }
    dir.make_entries(c.before);
    const RunResult dropped = run_in(dir, {full_path});
    expect_whole_run(dropped, dir,
                     {given.exit_status, c.copy_whole ? "wrote " + copy_path + "\r\n" : "",
                      given.err, after_given});
  }
  // The runs compared do name the intensities.
  ScratchDir dir;
  dir.make_entries({{"in.inp", kInput}});
  expect_whole_run(run_in(dir, {"in.inp"}), dir,
                   {0, "wrote in_named.inp\r\n", "", {{"in.inp", kInput}, {"in_named.inp", kNamedInput}}});
}

}  // namespace
