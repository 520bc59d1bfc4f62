// hklextract on TOPAS outputs in the layout of real ones: the goodness of fit where TOPAS writes
// it, esds with TOPAS's flags, other parameters named with INT, keywords kept in comments and a
// second phase. Each shape is run beside the one that gives the same bytes as it always did.

#include <optional>
#include <string>
#include <string_view>

#include "table_case.h"
#include "topas_fixture.h"

namespace driver_test {
namespace {

using test_support::PrintTo;

using test_support::crlf_lines;
using test_support::RunResult;

namespace real = real_layout;

// The lines with line `r` of the matrix labelled `label` instead.
Lines relabelled(Lines lines, int r, std::string_view label) {
  // The row is looked up by its full original text, real::row(r), so nested calls must each take a
  // different `r`: once relabelled, a row no longer matches.
  const std::string old_row = real::row(r);
  std::string new_row(label);
  // The label fills exactly the first 21 characters: "height_INT" has 10 and gets 11 blanks, and a
  // label longer than 21 would be cut. Everything from index 21 on is taken over from the old row,
  // so the row number and the correlations keep their columns.
  new_row.resize(21, ' ');
  new_row += old_row.substr(21);
  return replaced(std::move(lines), old_row, new_row);
}

// Puts `suffix` directly behind the last character of reflection `j`, with no blank between, which
// is how a flag such as _SVD_ERR follows the esd. The line is found by its original text, so the
// nested calls below each name another reflection.
Lines with_reflection(const Lines& lines, int j, std::string_view suffix) {
  return replaced(lines, real::reflection(j), real::reflection(j) + std::string(suffix));
}

// ---- Shapes that extract the first phase whole ----

struct ExtractedCase {
  // Becomes part of the test's name through PrintToStringParamName, so it may hold only letters,
  // digits and underscores and must be unique within its suite.
  std::string_view what;
  Lines topas_output;
};

class RealOutput : public ::testing::TestWithParam<ExtractedCase> {};

// All shapes are held against the same records and the same advanced.asc, so a case passes only if
// its change to the TOPAS output leaves no trace in the results.
TEST_P(RealOutput, GivesTheRecordsOfTheFirstPhase) {
  const ExtractedCase& c = GetParam();
  HklextractRun run;
  const std::string topas_output = join(c.topas_output);
  // The braces hold the exit status, standard output, standard error and the files in the folder
  // after the run. The menu belongs to a run that got past its keywords; the runs with a missing
  // keyword below stop before it.
  expect_whole_run(run.run(topas_output, kStandardDialogue), run.folder(),
                   {0, both_prompts() + crystal_system_menu(), "",
                    {{"topas.out", topas_output},
                     {"out.hkl", real::records()},
                     {"parameter_input.asc", expected_parameter_input("out.hkl", 'o')},
                     {"advanced.asc", real::advanced()}}});
}

// Each case starts from real::lines() and changes only the lines it is about; the first is the
// unchanged baseline. The rows labelled with INT lie right outside the block of intensities:
// kFirstIntRow - 1 is the last row before it and kFirstIntRow + kReflections the first one after
// it. Taking the earlier one for an intensity would shift every band by a row, since the rows are
// matched to the reflections in order.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RealOutput,
    ::testing::Values(
        // As users who followed the missing-gof report have it, gof on the second line.
        ExtractedCase{"two_phases_gof_on_a_line_of_its_own", real::lines()},
        // The hint's shortcut: the value TOPAS wrote, on a line of its own at the top.
        ExtractedCase{"gof_put_at_the_top",
                      inserted(replaced(real::lines(), real::kGofLine, std::nullopt),
                               real::kFitStatistics, {"gof 1.3178524"})},
        ExtractedCase{"esds_flagged_by_the_singular_value_decomposition",
                      with_reflection(with_reflection(with_reflection(real::lines(), 4, "_SVD_ERR"),
                                                      9, "_SVD_ERR"),
                                      13, "_SVD_ERR")},
        ExtractedCase{"esd_with_two_flags",
                      replaced(real::lines(), real::reflection(3),
                               reflection_line(0, 3, 3, 4, "INT3",
                                               "0.00000`_31908.83579_SVD_ERR_LIMIT_MIN_1e-015"))},
        ExtractedCase{"parameter_named_with_int_right_before_the_intensities",
                      relabelled(real::lines(), real::kFirstIntRow - 1, "height_INT")},
        ExtractedCase{"parameters_named_with_int_before_and_after_the_intensities",
                      relabelled(relabelled(relabelled(real::lines(), 7, "ZEROPOINT"), 8,
                                            "bkgINTc"),
                                 real::kFirstIntRow + real::kReflections, "height_INT")},
        ExtractedCase{"matrix_keyword_in_a_comment_above_the_list",
                      inserted(real::lines(), real::kListKeyword, {"\t'C_matrix_normalized"})},
        ExtractedCase{"old_list_in_comments_above_the_list",
                      inserted(real::lines(), real::kListKeyword,
                               {"\t\t' load hkl_m_d_th2 I", "\t\t' {",
                                "'" + reflection_line(1, 1, 0, 4, "INT1", "812.4"), "\t\t' }"})},
        // A keyword before the comment of its line is found as ever.
        ExtractedCase{"matrix_keyword_before_its_comment",
                      replaced(real::lines(), real::kMatrixKeyword,
                               "C_matrix_normalized ' all parameters")},
        ExtractedCase{"list_keyword_before_its_comment",
                      replaced(real::lines(), real::kListKeyword,
                               real::kListKeyword + "' hkl_m_d_th2 of the first phase")}),
    ::testing::PrintToStringParamName());

// ---- The goodness of fit where TOPAS writes it ----

const std::string kGofReport = crlf_lines({
    "  ",
    " ---------ERROR----------",
    " Topas keywork, gof, must be present in topas.out",
    " Insert at the top of topas.out file",
    " on a line by itself the Topas keyword, gof,",
    " with no spaces in front of this keyword, ",
    " and run this program again.",
});

// The hint for topas.out: the words after the name on a line of their own.
std::string gof_hint(int line, std::string_view value) {
  // `value` is the text as it stands in the file, not a number printed anew: "-.5" must come back
  // as "-.5". The name topas.out is fixed here, so a run under another name has to spell out its
  // own hint.
  return crlf_lines({
      " The goodness of fit is on line " + std::to_string(line) + " of topas.out,",
      " but not at the start of the line.",
      " Put \"gof " + std::string(value) + "\" on a line of its own at the top of that file,",
      " or begin a line of the TOPAS input with gof and run TOPAS again;",
      " then run this program again.",
  });
}

// No `topas_output` of this table may have a line that begins with gof, or the run would go on
// instead of giving the report.
struct MissingGofCase {
  std::string_view what;
  Lines topas_output;
  std::string hint;  // after the report; empty where no gof stands after other text
};

class MissingGof : public ::testing::TestWithParam<MissingGofCase> {};

TEST_P(MissingGof, IsReportedWithWhereTheGoodnessOfFitIs) {
  const MissingGofCase& c = GetParam();
  HklextractRun run;
  // An older reflection file is put there first to show that the failed run neither empties nor
  // replaces it.
  run.write("out.hkl", "an older reflection file\r\n");
  const std::string topas_output = join(c.topas_output);
  // The report goes to standard output and standard error stays empty. The folder lists no
  // parameter_input.asc and no advanced.asc, as the run ends before it writes them.
  expect_whole_run(
      run.run(topas_output, kStandardDialogue), run.folder(),
      {1, both_prompts() + kGofReport + c.hint, "",
       {{"topas.out", topas_output}, {"out.hkl", "an older reflection file\r\n"}}});
}

const Lines kWithoutGofLine = replaced(real::lines(), real::kGofLine, std::nullopt);
// The statistics line has to go as well, because its gof stands earlier and would be the one
// named. The two blanks before the value become one in the hint, which always reads "gof", a blank
// and the value.
const Lines kOnlyAfterATab =
    replaced(replaced(real::lines(), real::kGofLine, "\tgof  1.3178524"), real::kFitStatistics,
             std::nullopt);

// The gof in the commented statistics line must be passed over, so the hint names the later line.
// That line has tabs on both sides of the word and a value with a sign and no digit before the
// point.
const Lines kAfterACommentedOne =
    inserted(replaced(kWithoutGofLine, real::kFitStatistics, "' " + real::kFitStatistics),
             "iters 100000", {"\tgof\t-.5"});

// Together the cases fix what earns a hint: gof in lower case, a word of its own, outside a
// comment and followed by a complete number. "gof  1.3x" fails on the last point, so its hint is
// empty and only the report is expected. Where the line is not simply the first, line_number
// counts it in the same lines the run reads.
INSTANTIATE_TEST_SUITE_P(
    Layouts, MissingGof,
    ::testing::Values(
        MissingGofCase{"last_on_the_fit_statistics_line", kWithoutGofLine, gof_hint(1, "1.3178524")},
        MissingGofCase{"on_a_line_of_its_own_after_a_tab", kOnlyAfterATab,
                       gof_hint(line_number(kOnlyAfterATab, "\tgof  1.3178524"), "1.3178524")},
        // The first in the order of the lines, whatever stands later.
        MissingGofCase{"first_of_two",
                       inserted(kWithoutGofLine, "iters 100000", {"  gof 2.5e+00 ' an old one"}),
                       gof_hint(1, "1.3178524")},
        MissingGofCase{"after_a_gof_in_a_comment", kAfterACommentedOne,
                       gof_hint(line_number(kAfterACommentedOne, "\tgof\t-.5"), "-.5")},
        // No gof after other text: the report as it always was.
        MissingGofCase{"fit_statistics_line_in_a_comment",
                       replaced(kWithoutGofLine, real::kFitStatistics, "' " + real::kFitStatistics),
                       ""},
        MissingGofCase{"gof_without_a_number",
                       replaced(kWithoutGofLine, real::kFitStatistics, "r_wp  5.3 gof  1.3x"), ""},
        MissingGofCase{"gof_inside_a_longer_word",
                       replaced(kWithoutGofLine, real::kFitStatistics, "r_wp  5.3 my_gof  1.3"),
                       ""},
        MissingGofCase{"gof_in_capitals",
                       replaced(kWithoutGofLine, real::kFitStatistics, "r_wp  5.3 GOF  1.3"), ""}),
    ::testing::PrintToStringParamName());

// The lines are written out in full because kGofReport and gof_hint have topas.out built in. With
// a name this short, no line of the report or the hint is broken before the name.
TEST(MissingGofHint, FitsItsLinesForAShortName) {
  HklextractRun run;
  const std::string topas_output = join(kWithoutGofLine);
  run.write("a.out", topas_output);
  // The empty first argument leaves out topas.out, so a.out is the only input. The dialogue needs
  // no answer for the crystal system, as the run stops before that menu.
  const RunResult result = run.run("", "a.out\nout.hkl\n");

  // out.hkl did not exist before, and the failed run leaves it behind empty; an existing one keeps
  // its contents, as the MissingGof cases show.
  expect_whole_run(result, run.folder(),
                   {1,
                    both_prompts() + crlf_lines({
                                 "  ",
                                 " ---------ERROR----------",
                                 " Topas keywork, gof, must be present in a.out",
                                 " Insert at the top of a.out file",
                                 " on a line by itself the Topas keyword, gof,",
                                 " with no spaces in front of this keyword, ",
                                 " and run this program again.",
                                 " The goodness of fit is on line 1 of a.out,",
                                 " but not at the start of the line.",
                                 " Put \"gof 1.3178524\" on a line of its own at the top of that "
                                 "file,",
                                 " or begin a line of the TOPAS input with gof and run TOPAS again;",
                                 " then run this program again.",
                             }),
                    "",
                    {{"a.out", topas_output}, {"out.hkl", ""}}});
}

// ---- Keywords only in comments: missing, as for a file without them ----

struct CommentedKeywordCase {
  std::string_view what;
  // Must keep its gof line: where gof is missing too, the report names gof and not `keyword`.
  Lines topas_output;
  std::string_view keyword;
  std::string lacks;  // what else the file lacks, after the report
};

class CommentedKeyword : public ::testing::TestWithParam<CommentedKeywordCase> {};

TEST_P(CommentedKeyword, IsMissing) {
  const CommentedKeywordCase& c = GetParam();
  HklextractRun run;
  const std::string topas_output = join(c.topas_output);
  // The report names only the one keyword, and `lacks` follows it directly on standard output. As
  // in the other missing-keyword runs, the status is 1 and a new out.hkl stays empty.
  expect_whole_run(run.run(topas_output, kStandardDialogue), run.folder(),
                   {1,
                    both_prompts() +
                        crlf_lines({"  ", " ---------ERROR----------",
                                    " Topas keywork, " + std::string(c.keyword) +
                                        ", must be present in topas.out"}) +
                        c.lacks,
                    "", {{"topas.out", topas_output}, {"out.hkl", ""}}});
}

// Comments out every line equal to the list keyword, not just the first, since the list of a
// second phase would otherwise still be found and the keyword would not be missing.
Lines with_list_keywords_commented() {
  Lines lines = real::lines();
  for (std::string& line : lines) {
    // The word itself stays in the line behind the apostrophe, so a search that took no notice of
    // comments would find it and fail the test.
    if (line == real::kListKeyword) line = "\t\t'load hkl_m_d_th2 I ";
  }
  return lines;
}

// The two cases expect different additions: without the list keyword the text about the missing
// list, without the matrix keyword the one about the matrix, as the list is still there.
INSTANTIATE_TEST_SUITE_P(
    Keywords, CommentedKeyword,
    ::testing::Values(CommentedKeywordCase{"hkl_m_d_th2", with_list_keywords_commented(),
                                           "hkl_m_d_th2", lacks_list_of_input()},
                      CommentedKeywordCase{"C_matrix_normalized",
                                           replaced(real::lines(), real::kMatrixKeyword,
                                                    "'C_matrix_normalized"),
                                           "C_matrix_normalized", lacks_matrix()}),
    ::testing::PrintToStringParamName());

}  // namespace
}  // namespace driver_test
