// The console dialogue of hklextract, run end to end: the prompts, the names as typed, the
// crystal-system answers and the end of the console input at each read.

#include <string>
#include <string_view>

#include "table_case.h"
#include "topas_fixture.h"

namespace driver_test {
namespace {

using test_support::PrintTo;

TEST(FullRun, WritesTheReflectionFileAndBothRunParameterFiles) {
  HklextractRun run;
  const std::string topas_output = join(standard::lines());
  expect_whole_run(run.run(topas_output, kStandardDialogue), run.folder(),
                   {0, both_prompts() + crystal_system_menu(), "", standard_run_folder(topas_output)});
}

TEST(FullRun, ReadsTopasOutputWithBareLineFeedsLikeCarriageReturnLineFeeds) {
  HklextractRun run;
  const std::string topas_output = join(standard::lines(), "\n");
  expect_whole_run(run.run(topas_output, kStandardDialogue), run.folder(),
                   {0, both_prompts() + crystal_system_menu(), "", standard_run_folder(topas_output)});
}

// Of several lines that begin with gof, the first gives the goodness of fit, whatever the
// others hold; advanced.asc shows 0.9 times its value.
struct GofLinesCase {
  std::string_view what;
  Lines topas_output;
  std::string advanced;
};

class GofLines : public ::testing::TestWithParam<GofLinesCase> {};

TEST_P(GofLines, TheFirstGivesTheRescaleFactor) {
  const GofLinesCase& c = GetParam();
  HklextractRun run;
  const std::string topas_output = join(c.topas_output);
  test_support::Entries folder = standard_run_folder(topas_output);
  folder["advanced.asc"] = c.advanced;
  expect_whole_run(run.run(topas_output, kStandardDialogue), run.folder(),
                   {0, both_prompts() + crystal_system_menu(), "", folder});
}

INSTANTIATE_TEST_SUITE_P(
    Lines, GofLines,
    ::testing::Values(
        GofLinesCase{"later_ones_not_read",
                     inserted(standard::lines(), standard::kListKeyword,
                              {"gof  3.5", "gof", "goffy x"}),
                     standard_advanced()},
        // A longer word that begins with the keyword makes a gof line of its own.
        GofLinesCase{"a_longer_word_first",
                     inserted(standard::lines(), standard::kGofLine, {"goffy\t2"}),
                     expected_advanced("  1.8000")},
        GofLinesCase{"the_next_one_when_the_first_has_a_blank_before_it",
                     replaced(standard::lines(), standard::kFitStatistics, " gof  2"),
                     standard_advanced()}),
    ::testing::PrintToStringParamName());

// Answers that name the same files in different ways all make the full run.
struct NamedFilesCase {
  std::string_view what;
  std::string_view dialogue;
  std::string_view reflection_file;  // the file that receives the records
  std::string_view name_as_typed;    // line 6 of parameter_input.asc holds it and four blanks
};

class NamedFiles : public ::testing::TestWithParam<NamedFilesCase> {};

TEST_P(NamedFiles, MakeTheFullRun) {
  const NamedFilesCase& c = GetParam();
  HklextractRun run;
  const std::string topas_output = join(standard::lines());
  test_support::Entries folder = standard_run_folder(topas_output);
  folder.erase("out.hkl");
  folder[std::string(c.reflection_file)] = standard::records();
  folder["parameter_input.asc"] = expected_parameter_input(c.name_as_typed, 'o');
  expect_whole_run(run.run(topas_output, c.dialogue), run.folder(),
                   {0, both_prompts() + crystal_system_menu(), "", folder});
}

INSTANTIATE_TEST_SUITE_P(
    Answers, NamedFiles,
    ::testing::Values(
        NamedFilesCase{"line_feeds", "topas.out\nout.hkl\no\n", "out.hkl", "out.hkl"},
        NamedFilesCase{"carriage_return_line_feeds", "topas.out\r\nout.hkl\r\no\r\n", "out.hkl",
                       "out.hkl"},
        NamedFilesCase{"last_answer_without_line_end", "topas.out\nout.hkl\no", "out.hkl",
                       "out.hkl"},
        // Blanks around a name are ignored when opening and kept wherever it is printed.
        NamedFilesCase{"blanks_around_the_names", "  topas.out \n out.hkl  \no\n", "out.hkl",
                       " out.hkl  "},
        NamedFilesCase{"names_with_a_folder", "./topas.out\n./out.hkl\no\n", "out.hkl",
                       "./out.hkl"}),
    ::testing::PrintToStringParamName());

// Only the first character of an answer counts, and it must be one of the nine lowercase
// letters; after a refusal only the refusal line is written before the next read.
struct CrystalAnswerCase {
  std::string_view what;
  std::string_view answers;
  int refusals;
  char letter;
};

class CrystalAnswers : public ::testing::TestWithParam<CrystalAnswerCase> {};

TEST_P(CrystalAnswers, GiveTheLetterAfterTheRefusals) {
  const CrystalAnswerCase& c = GetParam();
  HklextractRun run;
  const std::string topas_output = join(standard::lines());
  std::string refusals;
  for (int i = 0; i < c.refusals; ++i) refusals += refusal_line();
  test_support::Entries folder = standard_run_folder(topas_output);
  folder["parameter_input.asc"] = expected_parameter_input("out.hkl", c.letter);
  expect_whole_run(run.run(topas_output, "topas.out\nout.hkl\n" + std::string(c.answers)),
                   run.folder(),
                   {0, both_prompts() + crystal_system_menu() + refusals, "", folder});
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CrystalAnswers,
    ::testing::Values(CrystalAnswerCase{"a_whole_word", "orthorhombic\n", 0, 'o'},
                      CrystalAnswerCase{"every_letter_of_the_menu_t", "t\n", 0, 't'},
                      CrystalAnswerCase{"upper_case_blank_first_and_empty_refused",
                                        "O\n o\n\nb\n", 3, 'b'},
                      CrystalAnswerCase{"letters_not_in_the_menu_refused", "q\nm\nD\nx\n", 3, 'x'},
                      CrystalAnswerCase{"a_long_answer", "cubic crystal system, surely\n", 0, 'c'}),
    ::testing::PrintToStringParamName());

// The end of the console input at any read ends the run with the report on CONIN$.
struct InputEndCase {
  std::string_view what;
  std::string_view dialogue;
  std::string expected_out;
  bool reflection_file_written;
};

class ConsoleInputEnds : public ::testing::TestWithParam<InputEndCase> {};

TEST_P(ConsoleInputEnds, WithTheEndOfFileReport) {
  const InputEndCase& c = GetParam();
  HklextractRun run;
  const std::string topas_output = join(standard::lines());
  // The reflection file is complete once the menu is shown; the run-parameter files come later.
  test_support::Entries folder = {{"topas.out", topas_output}};
  if (c.reflection_file_written) folder["out.hkl"] = standard::records();
  expect_whole_run(run.run(topas_output, c.dialogue), run.folder(),
                   {24, c.expected_out, report_line(24, "end-of-file during read", -4, "CONIN$"),
                    folder});
}

INSTANTIATE_TEST_SUITE_P(
    Reads, ConsoleInputEnds,
    ::testing::Values(
        InputEndCase{"at_the_topas_file_name", "", first_prompt(), false},
        InputEndCase{"at_the_reflection_file_name", "topas.out\n", both_prompts(), false},
        InputEndCase{"at_the_crystal_system", "topas.out\nout.hkl\n",
                     both_prompts() + crystal_system_menu(), true},
        InputEndCase{"after_a_refused_crystal_system", "topas.out\nout.hkl\nO\n",
                     both_prompts() + crystal_system_menu() + refusal_line(), true}),
    ::testing::PrintToStringParamName());

// A console that fails ends the run at its first use with the report on that console's
// channel: the first line written (CONOUT$) or the first name read (CONIN$). No file is opened.
struct ConsoleFaultCase {
  std::string_view what;
  test_support::Console console;
  int code;
  std::string_view message;
  int channel;
  std::string_view label;
  std::string expected_out;
};

class ConsoleFault : public ::testing::TestWithParam<ConsoleFaultCase> {};

TEST_P(ConsoleFault, EndsTheRunWithTheReportOnTheConsole) {
  const ConsoleFaultCase& c = GetParam();
  HklextractRun run;
  const std::string topas_output = join(standard::lines());
  expect_whole_run(
      run.run(topas_output, kStandardDialogue, test_support::FileAccess::kInherited, c.console),
      run.folder(),
      {c.code, c.expected_out, report_line(c.code, c.message, c.channel, c.label),
       {{"topas.out", topas_output}}});
}

INSTANTIATE_TEST_SUITE_P(
    Consoles, ConsoleFault,
    ::testing::Values(
        // Nothing of the standard output is captured: it is open for reading only.
        ConsoleFaultCase{"that_cannot_be_written", test_support::Console::kUnwritableOutput, 38,
                         "error during write", -1, "CONOUT$", ""},
        ConsoleFaultCase{"that_cannot_be_read", test_support::Console::kUnreadableInput, 39,
                         "error during read", -4, "CONIN$", first_prompt()}),
    ::testing::PrintToStringParamName());

}  // namespace
}  // namespace driver_test
