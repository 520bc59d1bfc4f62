// The command line of the built hklextract: --help, -h or /? as the only argument shows the
// help, --version the version, each on standard output with status 0, nothing read and no file
// touched; any other arguments are ignored, and the dialogue runs as ever.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/tool_help.h"
#include "tool_version.h"
#include "topas_fixture.h"

namespace driver_test {
namespace {

using test_support::Entries;
using test_support::RunResult;

// The help as the tool must write it: its lines, each ended with CR LF.
const std::string kHelp = [] {
  std::string help;
  for (const std::string_view line : hkl::help_lines()) help += std::string(line) + "\r\n";
  return help;
}();

RunResult run_with(HklextractRun& run, const std::vector<std::string>& arguments,
                   test_support::Console console = test_support::Console::kPiped) {
  return test_support::run_program(test_support::hklextract_path(), arguments, kStandardDialogue,
                                   run.folder().path(), test_support::FileAccess::kInherited,
                                   console);
}

// The help fits an 80-column console, every line ended with CR LF, and covers what a console
// tool's help is for: the call, the questions, the files, the statuses, the README.
TEST(CommandLine, TheHelpFitsTheConsoleAndCoversTheTool) {
  const std::string& help = kHelp;
  test_support::expect_console_lines(help, 80);
  for (const char* text : {"Usage: hklextract", "TOPAS output", "parameter_input.asc",
                           "advanced.asc", "9, 24, 29, 38, 39, 43, 59, 64", "README",
                           "--version"}) {
    EXPECT_NE(help.find(text), std::string::npos) << text;
  }
}

TEST(CommandLine, HelpAndVersionAreAllARunDoes) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> requests = {
      {{"--help"}, kHelp},
      {{"-h"}, kHelp},
      {{"/?"}, kHelp},
      {{"--version"}, "hklextract " + std::string(kToolVersion) + "\r\n"},
  };
  for (const auto& [arguments, out] : requests) {
    SCOPED_TRACE(arguments.front());
    HklextractRun run;
    const std::string topas_output = join(standard::lines());
    run.write("topas.out", topas_output);
    const RunResult result = run_with(run, arguments);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.out, out);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(run.folder().entries(), (Entries{{"topas.out", topas_output}}));
  }
}

// Standard output that cannot be written ends the run with the report on CONOUT$, as for the
// dialogue.
TEST(CommandLine, HelpThatCannotBeWrittenIsTheConsoleOutputFailure) {
  HklextractRun run;
  const RunResult result = run_with(run, {"--help"}, test_support::Console::kUnwritableOutput);
  EXPECT_EQ(result.exit_status, 38);
  EXPECT_EQ(result.err, report_line(38, "error during write", -1, "CONOUT$"));
  EXPECT_EQ(run.folder().entries(), Entries{});
}

// Anything else on the command line is ignored: the full run of the standard dialogue.
TEST(CommandLine, OtherArgumentsAreIgnoredAsEver) {
  const std::vector<std::vector<std::string>> argument_lists = {
      {"--help", "extra"}, {"--version", "--help"}, {"--HELP"}, {"-help"}, {"-H"},
      {"/h"},              {"help"},                {"-v"},     {"--versions"}, {"topas.out"},
  };
  for (const auto& arguments : argument_lists) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    HklextractRun run;
    const std::string topas_output = join(standard::lines());
    run.write("topas.out", topas_output);
    const RunResult result = run_with(run, arguments);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.out, both_prompts() + crystal_system_menu());
    EXPECT_EQ(result.err, "");
    const Entries expected = {
        {"topas.out", topas_output},
        {"out.hkl", standard::records()},
        {"parameter_input.asc", expected_parameter_input("out.hkl", 'o')},
        {"advanced.asc", standard_advanced()},
    };
    EXPECT_EQ(run.folder().entries(), expected);
  }
}

}  // namespace
}  // namespace driver_test
