// The INT rows of the matrix read in stretches on several threads (forced here on small files
// through the test-only setting HKLEXTRACT_TEST_MATRIX_STRETCHES): a plain block gives the
// records that a pass row by row gives, and everything else is read row by row, with its
// report, warning or records as ever.

#include <cstdio>
#include <string>

#include "topas_fixture.h"

namespace driver_test {
namespace {

using test_support::crlf_lines;
using test_support::RunResult;
using test_support::ScopedVariable;

// 60 reflections from first row 6: rows of 286 characters, about 17 KB of INT rows, so that
// every stretch holds rows, whole or begun.
const GeneratedRefinement kRefinement{60, 6, 60};

std::string int_row_with_column(int s, int column, std::string_view field) {
  std::string row = kRefinement.int_row(s);
  row.replace(row.find(':') + 2 + 4 * static_cast<std::size_t>(column - 1), 4, field);
  return row;
}

// The record of reflection j with band entry k set to `value`.
std::string records_with_entry(std::string records, int j, int k, int value) {
  char field[8];
  std::snprintf(field, sizeof field, "%5d", value);
  records.replace(static_cast<std::size_t>(j - 1) * 118 + 46 + 5 * static_cast<std::size_t>(k - 1),
                  5, field);
  return records;
}

class Stretches : public ::testing::TestWithParam<int> {
 protected:
  Stretches() : workers_("HKLEXTRACT_TEST_MATRIX_STRETCHES", std::to_string(GetParam())) {}
  void SetUp() override {
#if !HKL_TEST_SEAMS
    GTEST_SKIP() << "the stretch count is set only in builds with TOPAS_TOOLS_TEST_SEAMS";
#endif
  }

  RunResult run_on(const Lines& lines, std::string_view line_end = "\r\n") {
    topas_output_ = join(lines, line_end);
    return run_.run(topas_output_, kStandardDialogue);
  }
  // The folder after the run: the TOPAS output file, the records and the run-parameter files
  // (each refinement here has the gof 2).
  test_support::Entries folder(const std::string& records) const {
    return {{"topas.out", topas_output_},
            {"out.hkl", records},
            {"parameter_input.asc", expected_parameter_input("out.hkl", 'o')},
            {"advanced.asc", expected_advanced("  1.8000")}};
  }
  void expect_records(const RunResult& result, const std::string& records) {
    expect_whole_run(result, run_.folder(),
                     {0, both_prompts() + crystal_system_menu(), "", folder(records)});
  }

  HklextractRun run_;

 private:
  ScopedVariable workers_;
  std::string topas_output_;
};

TEST_P(Stretches, OfAPlainBlockGiveEveryBand) {
  expect_records(run_on(kRefinement.lines()), kRefinement.records());
}

TEST_P(Stretches, OfAPlainBlockWithLineFeedsOnlyGiveEveryBand) {
  expect_records(run_on(kRefinement.lines(), "\n"), kRefinement.records());
}

// The rows end early, in a stretch before the last: the reflections after them get no band.
TEST_P(Stretches, EndingAtABlockCutShortLeaveTheLaterBandsZero) {
  const GeneratedRefinement cut{60, 6, 20};
  expect_records(run_on(cut.lines()), cut.records());
}

// Rows after the last reflection's row are read but give no band.
TEST_P(Stretches, MoreIntRowsThanReflectionsGiveTheBandsOfTheReflections) {
  const Lines lines =
      inserted(kRefinement.lines(), kRefinement.int_row(60),
               {kRefinement.int_row(60), matrix_row("INT61", 66, std::vector<int>(65, 1))});
  // The copy of row 60 stands before it now: the two lines read as rows 60 and 61.
  expect_records(run_on(lines), kRefinement.records());
}

// Only the first row's number is read: a later row numbered out of sequence is row s all the
// same.
TEST_P(Stretches, TakeARowNumberedOutOfSequenceInListOrder) {
  std::string renumbered = kRefinement.int_row(45);
  renumbered.replace(renumbered.find(':') - 2, 2, "99");
  expect_records(run_on(replaced(kRefinement.lines(), kRefinement.int_row(45), renumbered)),
                 kRefinement.records());
}

// A null field keeps the entry of the row before, which may lie in another stretch.
TEST_P(Stretches, KeepThePreviousRowsEntryForANullField) {
  const int s = 40;
  const int row = kRefinement.first_row + s - 1;
  const Lines lines = replaced(kRefinement.lines(), kRefinement.int_row(s),
                               int_row_with_column(s, row + 1, "   ,"));
  expect_records(run_on(lines),
                 records_with_entry(kRefinement.records(), s, 1,
                                    GeneratedRefinement::matrix_value(row - 1, row + 1)));
}

TEST_P(Stretches, ReportABadFieldInALaterRowWithItsLine) {
  const std::string bad_row = int_row_with_column(55, 3, "  x ");
  const Lines lines = replaced(kRefinement.lines(), kRefinement.int_row(55), bad_row);
  const RunResult result = run_on(lines);

  expect_whole_run(
      result, run_.folder(),
      {59, both_prompts(),
       report_line(59, "list-directed I/O syntax error", -5, "Internal List-Directed Read") +
           crlf_lines({"  in " + run_.full_path("topas.out") + ", line " +
                       std::to_string(line_number(lines, bad_row)) + ": \"  x \""}),
       {{"topas.out", join(lines)}, {"out.hkl", ""}}});
}

// The file ends right after the last INT row: no line without "INT" ends the block.
TEST_P(Stretches, WarnWhenTheFileEndsInsideTheBlock) {
  const RunResult result = run_on(up_to(kRefinement.lines(), kRefinement.int_row(60)));

  expect_whole_run(
      result, run_.folder(),
      {1, both_prompts() + ended_inside_matrix() + crystal_system_menu(), "", folder("")});
}

// 64 stretches of a block of 17 KB: most of them begin and end inside one row.
INSTANTIATE_TEST_SUITE_P(Workers, Stretches, ::testing::Values(2, 3, 4, 7, 64),
                         [](const auto& info) { return std::to_string(info.param) + "_workers"; });

}  // namespace
}  // namespace driver_test
