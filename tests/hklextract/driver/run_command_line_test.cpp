// The command line of the built hklextract: --help, -h or /? as the only argument shows the
// help, --version the version, each on standard output with status 0, nothing read and no file
// touched, its lines ended as the system ends them. Up to three other arguments answer the
// questions of the dialogue in order, as if typed; more, or one that begins with "-", is the
// usage line before anything else.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/reports.h"
#include "tool_version.h"
#include "topas_fixture.h"

namespace driver_test {
namespace {

using test_support::Entries;
using test_support::RunResult;

// The help with its lines ended by CR LF, to check the width of its lines.
const std::string kHelp = [] {
  std::string help;
  for (const std::string_view line : hkl::help_lines()) help += std::string(line) + "\r\n";
  return help;
}();

const std::string kUsage = "usage: hklextract [TOPAS_file [HKL_file [letter]]]\r\n";
// Where the Windows tools' help says the README is: the zip holds it beside them.
constexpr std::string_view kWindowsReadme =
    "More in README.txt, beside hklextract.exe in the folder of the zip.";

RunResult run_with(HklextractRun& run, const std::vector<std::string>& arguments,
                   test_support::Console console = test_support::Console::kPiped,
                   std::string_view dialogue = kStandardDialogue) {
  return test_support::run_program(test_support::hklextract_path(), arguments, dialogue,
                                   run.folder().path(), test_support::FileAccess::kInherited,
                                   console);
}

// The help fits an 80-column console, every line ended with CR LF, and covers what a console
// tool's help is for: the call, the questions, the files, the statuses, the README.
TEST(CommandLine, TheHelpFitsTheConsoleAndCoversTheTool) {
  const std::string& help = kHelp;
  test_support::expect_console_lines(help, 80);
  for (const char* text : {"Usage: hklextract [TOPAS_file [HKL_file [letter]]]", "TOPAS output",
                           "hklextract run.out run.hkl o", "ANSI", "UTF-16",
                           "parameter_input.asc", "advanced.asc", "9, 24, 29, 38, 39, 43, 59, 64",
                           "README", "man hklextract", "--version"}) {
    EXPECT_NE(help.find(text), std::string::npos) << text;
  }
}

TEST(CommandLine, HelpAndVersionAreAllARunDoes) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> requests = {
      {{"--help"}, test_support::help_of_tools_under_test(hkl::help_lines(), kWindowsReadme)},
      {{"-h"}, test_support::help_of_tools_under_test(hkl::help_lines(), kWindowsReadme)},
      {{"/?"}, test_support::help_of_tools_under_test(hkl::help_lines(), kWindowsReadme)},
      {{"--version"}, "hklextract " + std::string(kToolVersion) + test_support::system_line_end()},
  };
  for (const auto& [arguments, out] : requests) {
    SCOPED_TRACE(arguments.front());
    HklextractRun run;
    const std::string topas_output = join(standard::lines());
    run.write("topas.out", topas_output);
    const RunResult result = run_with(run, arguments);
    expect_whole_run(result, run.folder(), {0, out, "", Entries{{"topas.out", topas_output}}});
  }
}

// Standard output that cannot be written ends the run with the report on CONOUT$, as for the
// dialogue.
TEST(CommandLine, HelpThatCannotBeWrittenIsTheConsoleOutputFailure) {
  HklextractRun run;
  const RunResult result = run_with(run, {"--help"}, test_support::Console::kUnwritableOutput);
  // Nothing of the standard output is captured: it is open for reading only.
  expect_whole_run(result, run.folder(),
                   {38, "", report_line(38, "error during write", -1, "CONOUT$"), Entries{}});
}

// Arguments answer the questions in order, each as a typed answer: the console shows it after
// its prompt, blanks around a name are dropped for opening, one pair of quotes is dropped, a
// letter counts by its first character; the questions left, and the question again after a
// refused letter, read the console.
TEST(CommandLine, ArgumentsAnswerTheQuestionsInOrder) {
  struct Case {
    std::vector<std::string> arguments;
    std::string dialogue;  // what standard input holds
    std::string out;
    std::string reflection_name;
    char letter;
  };
  const std::string topas_echo = first_prompt() + "topas.out\r\n";
  const std::string menu = crystal_system_menu();
  const std::vector<Case> cases = {
      {{"topas.out", "out.hkl", "o"}, "", topas_echo + second_prompt() + "out.hkl\r\n" + menu +
                                              "o\r\n", "out.hkl", 'o'},
      {{"topas.out", "out.hkl"}, "b\n", topas_echo + second_prompt() + "out.hkl\r\n" + menu,
       "out.hkl", 'b'},
      {{"topas.out"}, "run.hkl\nc\n", topas_echo + second_prompt() + menu, "run.hkl", 'c'},
      {{"topas.out", "out.hkl", "z"}, "xenon\n",
       topas_echo + second_prompt() + "out.hkl\r\n" + menu + "z\r\n" + refusal_line(), "out.hkl",
       'x'},
      {{"topas.out", "out.hkl", ""}, "d\n",
       topas_echo + second_prompt() + "out.hkl\r\n" + menu + "\r\n" + refusal_line(), "out.hkl",
       'd'},
      {{"  topas.out ", "\"my run.hkl\"", "hexagonal"}, "",
       first_prompt() + "  topas.out \r\n" + second_prompt() + "\"my run.hkl\"\r\n" + menu +
           "hexagonal\r\n",
       "my run.hkl", 'h'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    HklextractRun run;
    const std::string topas_output = join(standard::lines());
    run.write("topas.out", topas_output);
    const RunResult result =
        run_with(run, c.arguments, test_support::Console::kPiped, c.dialogue);
    const Entries expected = {
        {"topas.out", topas_output},
        {c.reflection_name, standard::records()},
        {"parameter_input.asc", expected_parameter_input(c.reflection_name, c.letter)},
        {"advanced.asc", standard_advanced()},
    };
    expect_whole_run(result, run.folder(), {0, c.out, "", expected});
  }
}

// A TOPAS output dropped on the program: Explorer gives its full path, here with a blank and a
// non-ASCII letter; the questions after it are asked on the console, and the reports name the
// file by that path.
TEST(CommandLine, ADroppedFileAnswersTheFirstQuestion) {
  HklextractRun run;
  const std::string topas_output = join(standard::lines());
  run.folder().make_entries({{"δ data/", ""}, {"δ data/pawley run.out", topas_output}});
  const std::string dropped = run.full_path("δ data/pawley run.out");
  const RunResult result =
      run_with(run, {dropped}, test_support::Console::kPiped, "out.hkl\no\n");
  const Entries expected = {
      {"δ data/", ""},
      {"δ data/pawley run.out", topas_output},
      {"out.hkl", standard::records()},
      {"parameter_input.asc", expected_parameter_input("out.hkl", 'o')},
      {"advanced.asc", standard_advanced()},
  };
  expect_whole_run(result, run.folder(),
                   {0, first_prompt() + dropped + "\r\n" + second_prompt() + crystal_system_menu(),
                    "", expected});

  HklextractRun without_list;
  const std::string input = join(replaced(standard::lines(), standard::kListKeyword, {}));
  without_list.folder().make_entries({{"δ data/", ""}, {"δ data/pawley run.inp", input}});
  const std::string dropped_input = without_list.full_path("δ data/pawley run.inp");
  const RunResult refused = run_with(without_list, {dropped_input, "out.hkl"});
  EXPECT_EQ(refused.exit_status, 1);
  // The report names the file by its path, wrapped as long as it is.
  const std::string echo = first_prompt() + dropped_input + "\r\n" + second_prompt() + "out.hkl\r\n";
  EXPECT_EQ(refused.out.substr(0, echo.size()), echo);
  EXPECT_TRUE(refused.out.ends_with(lacks_list_of_input())) << refused.out;
  EXPECT_EQ(refused.err, "");
}

// With the questions all answered, the console is not read: an answer the dialogue still
// waited for would show as the end of the input (code 24).
TEST(CommandLine, ThreeArgumentsLeaveTheConsoleUnread) {
  HklextractRun run;
  const std::string topas_output = join(standard::lines());
  run.write("topas.out", topas_output);
  const RunResult result = run_with(run, {"topas.out", "out.hkl", "t"},
                                    test_support::Console::kUnreadableInput);
  Entries folder = standard_run_folder(topas_output);
  folder["parameter_input.asc"] = expected_parameter_input("out.hkl", 't');
  expect_whole_run(result, run.folder(),
                   {0,
                    first_prompt() + "topas.out\r\n" + second_prompt() + "out.hkl\r\n" +
                        crystal_system_menu() + "t\r\n",
                    "", folder});
}

// A refused letter on the command line asks the console next, which then ends early as ever.
TEST(CommandLine, ARefusedLetterThenTheEndOfInputIsTheConsoleReport) {
  HklextractRun run;
  const std::string topas_output = join(standard::lines());
  run.write("topas.out", topas_output);
  const RunResult result =
      run_with(run, {"topas.out", "out.hkl", "q"}, test_support::Console::kPiped, "");
  // The reflection file is complete once the menu is shown.
  expect_whole_run(result, run.folder(),
                   {24,
                    first_prompt() + "topas.out\r\n" + second_prompt() + "out.hkl\r\n" +
                        crystal_system_menu() + "q\r\n" + refusal_line(),
                    report_line(24, "end-of-file during read", -4, "CONIN$"),
                    {{"topas.out", topas_output}, {"out.hkl", standard::records()}}});
}

// More than three arguments, or one that begins with "-" (not the help or version alone), is
// the usage line on standard error before any prompt, with nothing read or touched.
TEST(CommandLine, OptionsAndTooManyArgumentsAreTheUsageLine) {
  const std::vector<std::vector<std::string>> argument_lists = {
      {"topas.out", "out.hkl", "o", "extra"},
      {"--verison"},
      {"--HELP"},
      {"-H"},
      {"-v"},
      {"-"},
      {"--help", "extra"},
      {"--version", "--help"},
      {"topas.out", "-o"},
      {"topas.out", "out.hkl", "-"},
  };
  for (const auto& arguments : argument_lists) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    HklextractRun run;
    const std::string topas_output = join(standard::lines());
    run.write("topas.out", topas_output);
    const RunResult result = run_with(run, arguments);
    expect_whole_run(result, run.folder(), {1, "", kUsage, Entries{{"topas.out", topas_output}}});
  }
}

// Without arguments the dialogue is the console's alone, as ever.
TEST(CommandLine, WithoutArgumentsTheConsoleAnswers) {
  HklextractRun run;
  const std::string topas_output = join(standard::lines());
  run.write("topas.out", topas_output);
  expect_whole_run(run_with(run, {}), run.folder(),
                   {0, both_prompts() + crystal_system_menu(), "", standard_run_folder(topas_output)});
}

}  // namespace
}  // namespace driver_test
