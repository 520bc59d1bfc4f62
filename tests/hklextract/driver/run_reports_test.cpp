// How hklextract reports what keeps it from extracting: a missing keyword, an early end of the
// TOPAS output file, a file it cannot open and a field that holds no number.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "table_case.h"
#include "topas_fixture.h"

namespace driver_test {
namespace {

using test_support::PrintTo;

using test_support::crlf_lines;
using test_support::RunResult;

// What an existing reflection file holds before a run that must leave it alone.
constexpr std::string_view kOldReflectionFile = "an older reflection file\r\nof two lines\r\n";

std::string gof_report(std::string_view name_as_typed) {
  const std::string name(name_as_typed);
  return crlf_lines({
      "  ",
      " ---------ERROR----------",
      " Topas keywork, gof, must be present in " + name,
      " Insert at the top of " + name + " file",
      " on a line by itself the Topas keyword, gof,",
      " with no spaces in front of this keyword, ",
      " and run this program again.",
  });
}

// The hint after the report when a gof stands after other text on line `line`.
std::string gof_hint(std::string_view name_as_typed, int line, std::string_view value) {
  return crlf_lines({
      " The goodness of fit is on line " + std::to_string(line) + " of " +
          std::string(name_as_typed) + ",",
      " but not at the start of the line.",
      " Put \"gof " + std::string(value) + "\" on a line of its own at the top of that file,",
      " or begin a line of the TOPAS input with gof and run TOPAS again;",
      " then run this program again.",
  });
}

// The report and where the standard output holds its gof: last on the fit statistics line.
std::string gof_report_and_hint(std::string_view name_as_typed) {
  return gof_report(name_as_typed) + gof_hint(name_as_typed, 1, "9.8765432");
}

// A Pawley input as a script writes it: an hkl_Is phase and no reflection list yet (TOPAS
// makes it on the first run), zeros on the statistics line.
const Lines kPawleyInput = {
    "r_exp 0 r_exp_dash 0 r_wp 0 r_wp_dash 0 r_p 0 r_p_dash 0 weighted_Durbin_Watson 0 gof 0",
    "iters 100000",
    "do_errors",
    "C_matrix_normalized",
    "xdd data.xy",
    "\tx_calculation_step 0.01",
    "\tbkg @ 0 0 0",
    "\thkl_Is",
    "\t\tphase_name \"pawley\"",
    "\t\tCubic(@ 5.43)",
    "\t\tspace_group \"F d -3 m\"",
};

// The output of a Rietveld refinement: a structure, its correlation matrix, no reflection list
// and no gof.
const Lines kRietveldOutput = {
    "r_exp  4.0217733 r_wp  5.2998142 r_p  4.0102236",
    "iters 100000",
    "do_errors",
    "xdd data.xy",
    "\tx_calculation_step 0.01",
    "\tstr",
    "\t\tphase_name \"rietveld\" ' not an hkl_Is phase",
    "\t\ta  5.431020`_0.000012",
    "\t\tsite Si1 x 0 y 0 z 0 occ Si 1 beq 0.5`_0.02",
    "C_matrix_normalized",
    "{",
    std::string(26, ' ') + "   1   2",
    matrix_row("lp_a", 1, " 100  12"),
    matrix_row("beq_si", 2, "  12 100"),
    "}",
};

Lines with_gof_line_first(Lines lines) {
  lines.insert(lines.begin(), "gof  1.2");
  return lines;
}

std::string keyword_report(std::string_view keyword, std::string_view name_as_typed) {
  return crlf_lines({
      "  ",
      " ---------ERROR----------",
      " Topas keywork, " + std::string(keyword) + ", must be present in " +
          std::string(name_as_typed),
  });
}

// The name generator of the tables that run each case with and without an existing file.
template <typename Info>
std::string case_name_with_file_state(const Info& info) {
  return std::string(std::get<0>(info.param).what) +
         (std::get<1>(info.param) ? "_existing_reflection_file" : "_new_reflection_file");
}

// ---- A missing keyword: the report, nothing written, exit status 1 ----

struct MissingKeywordCase {
  std::string_view what;
  Lines topas_output;
  std::string_view topas_name;  // as typed
  std::string report;
};

class MissingKeyword : public ::testing::TestWithParam<std::tuple<MissingKeywordCase, bool>> {};

TEST_P(MissingKeyword, IsReportedAndLeavesTheReflectionFileAsItWas) {
  const auto& [c, reflection_file_exists] = GetParam();
  HklextractRun run;
  if (reflection_file_exists) run.write("out.hkl", kOldReflectionFile);
  const std::string topas_output = join(c.topas_output);
  const RunResult result = run.run(topas_output, std::string(c.topas_name) + "\nout.hkl\n");

  expect_whole_run(
      result, run.folder(),
      {1, both_prompts() + c.report, "",
       {{"topas.out", topas_output},
        {"out.hkl", std::string(reflection_file_exists ? kOldReflectionFile : "")}}});
}

INSTANTIATE_TEST_SUITE_P(
    Keywords, MissingKeyword,
    ::testing::Combine(
        ::testing::Values(
            // The fit statistics line ends in gof, but a gof line must begin with it.
            MissingKeywordCase{"gof", replaced(standard::lines(), standard::kGofLine, std::nullopt),
                               "topas.out", gof_report_and_hint("topas.out")},
            MissingKeywordCase{"gof_after_a_blank",
                               replaced(standard::lines(), standard::kGofLine, " gof  1.2424242"),
                               "topas.out", gof_report_and_hint("topas.out")},
            // The name is printed as typed: two blanks between it and the word file.
            MissingKeywordCase{"gof_with_the_name_typed_with_a_trailing_blank",
                               replaced(standard::lines(), standard::kGofLine, std::nullopt),
                               "topas.out ", gof_report_and_hint("topas.out ")},
            MissingKeywordCase{"gof_nowhere",
                               replaced(replaced(standard::lines(), standard::kGofLine,
                                                 std::nullopt),
                                        standard::kFitStatistics, std::nullopt),
                               "topas.out", gof_report("topas.out")},
            MissingKeywordCase{"hkl_m_d_th2",
                               replaced(standard::lines(), standard::kListKeyword,
                                        "\t\tload hkl_m_d_TH2 I "),
                               "topas.out",
                               keyword_report("hkl_m_d_th2", "topas.out") + lacks_list_of_input()},
            MissingKeywordCase{"C_matrix_normalized",
                               replaced(standard::lines(), standard::kMatrixKeyword,
                                        "c_matrix_normalized"),
                               "topas.out",
                               keyword_report("C_matrix_normalized", "topas.out") + lacks_matrix()},
            // What else the file lacks, from the pass that missed the keyword. Without a
            // reflection list no gof can help, so the gof after other text gets no hint.
            MissingKeywordCase{"gof_in_a_pawley_input", kPawleyInput, "topas.out",
                               gof_report("topas.out") + lacks_list_of_input()},
            MissingKeywordCase{"hkl_m_d_th2_in_a_pawley_input", with_gof_line_first(kPawleyInput),
                               "topas.out",
                               keyword_report("hkl_m_d_th2", "topas.out") + lacks_list_of_input()},
            MissingKeywordCase{"gof_in_a_rietveld_output", kRietveldOutput, "topas.out",
                               gof_report("topas.out") + lacks_list()},
            MissingKeywordCase{"hkl_m_d_th2_in_a_rietveld_output",
                               with_gof_line_first(kRietveldOutput), "topas.out",
                               keyword_report("hkl_m_d_th2", "topas.out") + lacks_list()},
            // Keywords in comments are not counted.
            MissingKeywordCase{"gof_with_hkl_Is_in_a_comment",
                               replaced(kPawleyInput, "\thkl_Is", "\t'hkl_Is"), "topas.out",
                               gof_report("topas.out") + lacks_list()},
            MissingKeywordCase{"hkl_m_d_th2_with_hkl_Is_in_a_comment",
                               with_gof_line_first(replaced(kPawleyInput, "\thkl_Is", "\t'hkl_Is")),
                               "topas.out", keyword_report("hkl_m_d_th2", "topas.out") + lacks_list()},
            MissingKeywordCase{"gof_with_the_list_keyword_in_a_comment",
                               replaced(replaced(standard::lines(), standard::kGofLine, std::nullopt),
                                        standard::kListKeyword, "\t\t'load hkl_m_d_th2 I "),
                               "topas.out", gof_report("topas.out") + lacks_list_of_input()},
            // The list without the matrix: the hint stays.
            MissingKeywordCase{"gof_with_the_list_but_no_matrix",
                               replaced(replaced(standard::lines(), standard::kGofLine, std::nullopt),
                                        standard::kMatrixKeyword, "' C_matrix_normalized"),
                               "topas.out", gof_report_and_hint("topas.out") + lacks_matrix()}),
        ::testing::Bool()),
    [](const auto& info) { return case_name_with_file_state(info); });

// A name too long for the rest of the hint's first line goes to a line of its own, the comma
// after it; the words after the comma have their own line whatever the name's length. A name
// that just fills the first line takes its comma along, never leaving it alone on the next.
class LongName : public ::testing::TestWithParam<std::string> {};

TEST_P(LongName, KeepsTheWordsOfTheGofHintTogether) {
  const std::string& name = GetParam();
  HklextractRun run;
  const std::string topas_output =
      join(replaced(standard::lines(), standard::kGofLine, std::nullopt));
  run.write(name, topas_output);
  const RunResult result = run.run("", name + "\nout.hkl\n");
  expect_whole_run(result, run.folder(),
                   {1,
                    both_prompts() + crlf_lines({
                                "  ",
                                " ---------ERROR----------",
                                " Topas keywork, gof, must be present in ",
                                " " + name,
                                " Insert at the top of " + name + " file",
                                " on a line by itself the Topas keyword, gof,",
                                " with no spaces in front of this keyword, ",
                                " and run this program again.",
                                " The goodness of fit is on line 1 of ",
                                " " + name + ",",
                                " but not at the start of the line.",
                                " Put \"gof 9.8765432\" on a line of its own at the top of that file,",
                                " or begin a line of the TOPAS input with gof and run TOPAS again;",
                                " then run this program again.",
                            }),
                    "",
                    {{name, topas_output}, {"out.hkl", ""}}});
}

INSTANTIATE_TEST_SUITE_P(
    MissingGof, LongName,
    ::testing::Values(std::string("pawley_high_resolution_synchrotron_run_07_final.out"),
                      // 36 + 43 characters after the line's blank: column 80 exactly.
                      std::string("jevans_tio2_lab_bragg_brentano_rietveld.inp")),
    [](const auto& info) { return "name_of_" + std::to_string(info.param.size()) + "_characters"; });

// ---- An early end of the TOPAS output file: the warning, no record, run parameters ----

// The output of a refinement whose intensities were never named: "@" in the reflection list
// and generated labels in the matrix.
Lines without_int_names(const Lines& lines) {
  Lines unnamed = lines;
  for (int i = 0; i < 4; ++i) {
    const std::string name = "INT" + std::to_string(i + 1);
    std::string list_line = standard::kReflection[i];
    list_line.replace(list_line.find(name), name.size(), "@");
    unnamed = replaced(unnamed, standard::kReflection[i], list_line);
    std::string row = standard::kIntRow[i];
    row.replace(row.find(name), name.size(), "iprm1999838" + std::to_string(i) + "_");
    unnamed = replaced(unnamed, standard::kIntRow[i], row);
  }
  return unnamed;
}

std::string no_intensity_name(std::string_view name_as_typed) {
  return crlf_lines({
      " Warning: no line with an INT name follows hkl_m_d_th2 in " + std::string(name_as_typed),
      " so no reflection record was written.",
      " Name the intensities with topas2brisal, run TOPAS on the named copy",
      " and run this program again.",
  });
}

struct EarlyEndCase {
  std::string_view what;
  Lines topas_output;
  bool last_line_ended;  // false: the last line has no line end
  std::string warning;
};

class EarlyEnd : public ::testing::TestWithParam<std::tuple<EarlyEndCase, bool>> {};

TEST_P(EarlyEnd, WarnsAndWritesTheRunParametersButNoRecord) {
  const auto& [c, reflection_file_exists] = GetParam();
  HklextractRun run;
  if (reflection_file_exists) run.write("out.hkl", kOldReflectionFile);
  std::string topas_output = join(c.topas_output);
  if (!c.last_line_ended) topas_output.resize(topas_output.size() - 2);
  const RunResult result = run.run(topas_output, kStandardDialogue);

  test_support::Entries folder = standard_run_folder(topas_output);
  folder["out.hkl"] = reflection_file_exists ? kOldReflectionFile : "";
  expect_whole_run(result, run.folder(),
                   {1, both_prompts() + c.warning + crystal_system_menu(), "", folder});
}

INSTANTIATE_TEST_SUITE_P(
    Ends, EarlyEnd,
    ::testing::Combine(
        ::testing::Values(
            // No INT line after the keyword at all: the file was not named, more likely
            // than cut short.
            EarlyEndCase{"before_the_first_reflection", up_to(standard::lines(), "\t\t{"), true,
                         no_intensity_name("topas.out")},
            EarlyEndCase{"output_of_an_input_never_named", without_int_names(standard::lines()),
                         true, no_intensity_name("topas.out")},
            EarlyEndCase{"inside_the_reflection_list",
                         up_to(standard::lines(), standard::kReflection[1]), true,
                         ended_inside_list()},
            EarlyEndCase{"at_the_last_reflection_without_line_end",
                         up_to(standard::lines(), standard::kReflection[3]), false,
                         ended_inside_list()},
            EarlyEndCase{"before_the_first_int_row",
                         up_to(standard::lines(), standard::kOtherRow[1]), true,
                         ended_inside_matrix()},
            EarlyEndCase{"inside_the_matrix", up_to(standard::lines(), standard::kIntRow[1]), true,
                         ended_inside_matrix()},
            EarlyEndCase{"right_after_the_last_int_row",
                         up_to(standard::lines(), standard::kIntRow[3]), true,
                         ended_inside_matrix()}),
        ::testing::Bool()),
    [](const auto& info) { return case_name_with_file_state(info); });

// ---- The reflection file named as the TOPAS output file: refused, nothing touched ----

struct SameFileCase {
  std::string_view what;
  std::string_view reflection_name;  // as typed
  std::string_view link;             // made to topas.out before the run, when not empty
  bool symbolic;
};

class ReflectionFileIsTopasFile : public ::testing::TestWithParam<SameFileCase> {};

TEST_P(ReflectionFileIsTopasFile, IsRefusedBeforeAnyFileIsTouched) {
  const SameFileCase& c = GetParam();
  HklextractRun run;
  const std::string topas_output = join(standard::lines());
  run.write("topas.out", topas_output);
  const std::filesystem::path folder = run.folder().path();
  if (!c.link.empty()) {
    if (c.symbolic) {
      std::filesystem::create_symlink("topas.out", folder / c.link);
    } else {
      std::filesystem::create_hard_link(folder / "topas.out", folder / c.link);
    }
  }
  const RunResult result =
      run.run("", "topas.out\n" + std::string(c.reflection_name) + "\no\n");

  // A link, hard or symbolic, reads as the file it stands for.
  test_support::Entries folder_after = {{"topas.out", topas_output}};
  if (!c.link.empty()) folder_after[std::string(c.link)] = topas_output;
  expect_whole_run(result, run.folder(),
                   {1,
                    both_prompts() + crlf_lines({
                                         "  ",
                                         " ---------ERROR----------",
                                         " The HKL file is the TOPAS file itself: " +
                                             std::string(c.reflection_name),
                                         " give it another name and run this program again.",
                                     }),
                    "", folder_after});
}

INSTANTIATE_TEST_SUITE_P(
    Names, ReflectionFileIsTopasFile,
    ::testing::Values(SameFileCase{"same_name", "topas.out", "", false},
                      SameFileCase{"with_blanks_around", "  topas.out ", "", false},
                      SameFileCase{"through_another_spelling", "./topas.out", "", false},
                      SameFileCase{"through_a_hard_link", "hard.out", "hard.out", false},
                      SameFileCase{"through_a_symbolic_link", "soft.out", "soft.out", true}),
    ::testing::PrintToStringParamName());

// ---- A file that cannot be opened: the fatal report of its channel ----

struct OpeningCase {
  std::string_view what;
  std::string_view dialogue;
  int channel;
  std::string_view reported_name;  // relative to the run's folder; empty for a blank name
};

class OpeningFailure : public ::testing::TestWithParam<OpeningCase> {};

TEST_P(OpeningFailure, EndsTheRunBeforeAnyPass) {
  const OpeningCase& c = GetParam();
  HklextractRun run;
  const std::string topas_output = join(standard::lines());
  const RunResult result = run.run(topas_output, c.dialogue);

  const std::string label = c.reported_name.empty() ? "" : run.full_path(c.reported_name);
  expect_whole_run(result, run.folder(),
                   {29, both_prompts(), report_line(29, "file not found", c.channel, label),
                    {{"topas.out", topas_output}}});
}

INSTANTIATE_TEST_SUITE_P(
    Files, OpeningFailure,
    ::testing::Values(
        // The second prompt still follows an empty first answer.
        OpeningCase{"blank_topas_name", "\nout.hkl\n", 10, ""},
        OpeningCase{"topas_name_of_blanks", "   \nout.hkl\n", 10, ""},
        OpeningCase{"missing_topas_file", "missing.out\nout.hkl\n", 10, "missing.out"},
        // The name as the system looks it up: nofolder first, which is missing.
        OpeningCase{"missing_folder_in_the_topas_name", "./nofolder/../missing.out\nout.hkl\n",
                    10, "nofolder/../missing.out"},
        OpeningCase{"missing_folder_in_the_reflection_name", "topas.out\nnofolder/out.hkl\n", 11,
                    "nofolder/out.hkl"},
        OpeningCase{"blank_reflection_name", "topas.out\n\n", 11, ""}),
    ::testing::PrintToStringParamName());

// ---- Access rights: the run as an ordinary user, whose rights the permissions limit ----

struct AccessCase {
  std::string_view what;
  std::string_view file;
  std::filesystem::perms permissions;
  int exit_status;
  std::string_view err_message;  // empty for a run without a report
  int channel;
};

class AccessRights : public ::testing::TestWithParam<AccessCase> {};

TEST_P(AccessRights, DecideWhetherTheFileOpens) {
  const AccessCase& c = GetParam();
  const std::string reason = test_support::ordinary_user_unavailable_reason();
  if (!reason.empty()) GTEST_SKIP() << reason;
  HklextractRun run;
  run.write("topas.out", join(standard::lines()));
  run.write("out.hkl", kOldReflectionFile);
  std::filesystem::permissions(run.folder().file(c.file), c.permissions);
  const RunResult result = run.run("", kStandardDialogue, test_support::FileAccess::kOrdinaryUser);

  EXPECT_EQ(result.exit_status, c.exit_status);
  if (c.err_message.empty()) {
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(run.file("out.hkl"), standard::records());
  } else {
    EXPECT_EQ(result.out, both_prompts());
    EXPECT_EQ(result.err, report_line(9, c.err_message, c.channel, run.full_path(c.file)));
    EXPECT_EQ(run.file("out.hkl"), kOldReflectionFile);
  }
}

constexpr std::string_view kDenied = "permission to access file denied";

INSTANTIATE_TEST_SUITE_P(
    Permissions, AccessRights,
    ::testing::Values(
        AccessCase{"unreadable_topas_file", "topas.out", std::filesystem::perms::none, 9, kDenied,
                   10},
        AccessCase{"read_only_reflection_file", "out.hkl", std::filesystem::perms::owner_read, 9,
                   kDenied, 11},
        AccessCase{"read_only_topas_file_is_read", "topas.out", std::filesystem::perms::owner_read,
                   0, "", 0}),
    ::testing::PrintToStringParamName());

// ---- A field without a number: the report and the line it stands on ----

struct NumberCase {
  std::string_view what;
  std::string old_line;
  std::string bad_line;
  int code;
  std::string_view message;
  std::string_view field_text;
};

class NumberFailure : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberFailure, IsReportedWithItsLineAndField) {
  const NumberCase& c = GetParam();
  HklextractRun run;
  const Lines topas_output = replaced(standard::lines(), c.old_line, c.bad_line);
  const RunResult result = run.run(join(topas_output), kStandardDialogue);

  const std::string context = "  in " + run.full_path("topas.out") + ", line " +
                              std::to_string(line_number(topas_output, c.bad_line)) + ": \"" +
                              std::string(c.field_text) + "\"";
  expect_whole_run(
      result, run.folder(),
      {c.code, both_prompts(),
       report_line(c.code, c.message, -5, "Internal List-Directed Read") + crlf_lines({context}),
       {{"topas.out", join(topas_output)}, {"out.hkl", ""}}});
}

constexpr std::string_view kSyntax = "list-directed I/O syntax error";
constexpr std::string_view kEndOfField = "end-of-file during read";
constexpr std::string_view kConversion = "input conversion error";

INSTANTIATE_TEST_SUITE_P(
    Fields, NumberFailure,
    ::testing::Values(
        NumberCase{"gof_value", standard::kGofLine, "gof  1.2x4", 59, kSyntax, "1.2x4"},
        // The first gof line is read, though a good one follows.
        NumberCase{"first_of_two_gof_values", standard::kFitStatistics, "gof  1.2x4", 59,
                   kSyntax, "1.2x4"},
        NumberCase{"intensity", standard::kReflection[1],
                   reflection_line(1, 1, 0, 12, "INT2", "12a4`_3.5"), 59, kSyntax, "12a4"},
        // An escape sequence would colour the user's terminal if it were echoed as it is.
        NumberCase{"intensity_with_terminal_control", standard::kReflection[1],
                   reflection_line(1, 1, 0, 12, "INT2", "8\x1b[31mRED`_3.5"), 59, kSyntax,
                   "8\\x1b[31mRED"},
        NumberCase{"intensity_without_esd", standard::kReflection[1],
                   reflection_line(1, 1, 0, 12, "INT2", "12.5"), 24, kEndOfField, ""},
        NumberCase{"matrix_row_one_column_short", standard::kIntRow[2],
                   matrix_row("INT3", 5, "   0   4  -3  17 100"), 24, kEndOfField, "    "},
        NumberCase{"matrix_column_with_an_inner_sign", standard::kIntRow[0],
                   matrix_row("INT1", 3, "  -3   1 100-100 1-2   7"), 64, kConversion, " 1-2"},
        NumberCase{"first_int_row_without_row_number", standard::kIntRow[0],
                   "INT1" + std::string(18, ' ') + "xx:   -3   1 100-100  -3   7", 24,
                   kEndOfField, ""}),
    ::testing::PrintToStringParamName());

}  // namespace
}  // namespace driver_test
