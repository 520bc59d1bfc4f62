// What goes into the reflection file: the records of the list, the bands from the INT rows of
// the matrix however many there are, and nothing of what the file held before.

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "table_case.h"
#include "topas_fixture.h"

namespace driver_test {
namespace {

using test_support::PrintTo;

using test_support::crlf_lines;
using test_support::repeated_lines;

TEST(ExistingOutputFiles, LongerThanTheNewOnesHoldExactlyTheLinesOfTheRun) {
  HklextractRun run;
  run.write("out.hkl", repeated_lines(std::string(116, '7'), 200));
  run.write("parameter_input.asc", repeated_lines("old parameter line", 100));
  run.write("advanced.asc", repeated_lines("old advanced line", 100));
  const std::string topas_output = join(standard::lines());
  expect_whole_run(run.run(topas_output, kStandardDialogue), run.folder(),
                   {0, both_prompts() + crystal_system_menu(), "", standard_run_folder(topas_output)});
}

// The standard refinement with its matrix changed; the list stays the same.
struct IntRowsCase {
  std::string_view what;
  Lines topas_output;
  std::string records;
};

class IntRows : public ::testing::TestWithParam<IntRowsCase> {};

TEST_P(IntRows, GiveTheBandsOfTheReflectionsTheyBelongTo) {
  const IntRowsCase& c = GetParam();
  HklextractRun run;
  const std::string topas_output = join(c.topas_output);
  test_support::Entries folder = standard_run_folder(topas_output);
  folder["out.hkl"] = c.records;
  expect_whole_run(run.run(topas_output, kStandardDialogue), run.folder(),
                   {0, both_prompts() + crystal_system_menu(), "", folder});
}

// The four records of the standard refinement with every band entry 0.
const std::string kRecordsWithoutBands = crlf_lines({
    "    1    0    0" "   1234.5678" "    23.45670" "     1" " " + zero_entries(14),
    "    1    1    0" "      0.0000" " 31908.83579" "     2" " " + zero_entries(14),
    "   -1    2    3" "    -17.1250" "    14.00000" "     3" " " + zero_entries(14),
    standard::kRecord[3],
});

INSTANTIATE_TEST_SUITE_P(
    Matrices, IntRows,
    ::testing::Values(
        IntRowsCase{"fewer_int_rows_than_reflections",
                    replaced(replaced(standard::lines(), standard::kIntRow[2], std::nullopt),
                             standard::kIntRow[3], std::nullopt),
                    crlf_lines({standard::kRecord[0], standard::kRecord[1],
                                "   -1    2    3" "    -17.1250" "    14.00000" "     3" " " +
                                    zero_entries(14),
                                standard::kRecord[3]})},
        // An extra row is read like the others but gives no record.
        IntRowsCase{"more_int_rows_than_reflections",
                    inserted(standard::lines(), standard::kMatrixClose,
                             {matrix_row("INT5", 7, "   1   2   3   4   5   6")}),
                    standard::records()},
        // Rows of other parameters after the INT rows are not read.
        IntRowsCase{"other_parameters_after_the_int_rows",
                    inserted(standard::lines(), standard::kMatrixClose,
                             {matrix_row("iprm19998384_", 7, "   1   2   3   4   5   6 100")}),
                    standard::records()},
        // A first row number of 0 or less points the band before column 1: no column is
        // read (the column count -3 + 4 - 1 is 0) and every entry is 0.
        IntRowsCase{"first_row_number_below_one",
                    replaced(standard::lines(), standard::kIntRow[0],
                             matrix_row("INT1", -3, "  -3   1 100-100  -3   7")),
                    kRecordsWithoutBands},
        // Only the first INT row's number is read; the rows are taken in list order.
        IntRowsCase{"later_row_numbers_not_read",
                    replaced(standard::lines(), standard::kIntRow[1],
                             matrix_row("INT2", 44, "   5  -2-100 100  17  -1")),
                    standard::records()}),
    ::testing::PrintToStringParamName());

// A four-character column may hold a number in exponent form, read by the full rules to
// values far beyond four digits: the record shows the value when it fits its five columns and
// asterisks when it does not (9e9 lies outside the 32-bit range and reads as its lower end).
struct WideColumnCase {
  std::string_view field;  // column 4 of INT1: entry 1 of the first band
  std::string_view shown;  // that entry in the first record
};
void PrintTo(const WideColumnCase& c, std::ostream* os) { *os << '"' << c.field << '"'; }

class WideBandColumns : public ::testing::TestWithParam<WideColumnCase> {};

TEST_P(WideBandColumns, ShowTheirValueOrAsterisks) {
  const WideColumnCase& c = GetParam();
  const Lines lines = replaced(standard::lines(), standard::kIntRow[0],
                               matrix_row("INT1", 3, "  -3   1 100" + std::string(c.field) + "  -3   7"));
  HklextractRun run;
  const std::string topas_output = join(lines);
  test_support::Entries folder = standard_run_folder(topas_output);
  folder["out.hkl"] =
      crlf_lines({"    1    0    0" "   1234.5678" "    23.45670" "     1" " " +
                      std::string(c.shown) + "   -3    7" + zero_entries(11),
                  standard::kRecord[1], standard::kRecord[2], standard::kRecord[3]});
  expect_whole_run(run.run(topas_output, kStandardDialogue), run.folder(),
                   {0, both_prompts() + crystal_system_menu(), "", folder});
}

INSTANTIATE_TEST_SUITE_P(ExponentForms, WideBandColumns,
                         ::testing::Values(WideColumnCase{" 7e4", "70000"},
                                           WideColumnCase{"-4e4", "*****"},
                                           WideColumnCase{" 9E4", "90000"},
                                           WideColumnCase{"33E3", "33000"},
                                           WideColumnCase{" 9e9", "*****"},
                                           WideColumnCase{"-1e3", "-1000"},
                                           WideColumnCase{" 1e5", "*****"}),
                         [](const auto& info) { return "case_" + std::to_string(info.index); });

// Generated refinements: bands near the end of the list, first row numbers above 1 and rows
// whose ":" moves right from row 100 on.
class GeneratedBands : public ::testing::TestWithParam<GeneratedRefinement> {};

TEST_P(GeneratedBands, FollowTheDiagonalOfEachIntRow) {
  const GeneratedRefinement& refinement = GetParam();
  HklextractRun run;
  const std::string topas_output = join(refinement.lines());
  expect_whole_run(run.run(topas_output, kStandardDialogue), run.folder(),
                   {0, both_prompts() + crystal_system_menu(), "",
                    {{"topas.out", topas_output},
                     {"out.hkl", refinement.records()},
                     {"parameter_input.asc", expected_parameter_input("out.hkl", 'o')},
                     {"advanced.asc", expected_advanced("  1.8000")}}});
}

INSTANTIATE_TEST_SUITE_P(
    Refinements, GeneratedBands,
    ::testing::Values(GeneratedRefinement{1, 1, 1}, GeneratedRefinement{3, 1, 3},
                      GeneratedRefinement{17, 2, 17}, GeneratedRefinement{20, 6, 20},
                      GeneratedRefinement{20, 6, 9}, GeneratedRefinement{5, 97, 5}),
    [](const auto& info) {
      return std::to_string(info.param.reflections) + "_reflections_first_row_" +
             std::to_string(info.param.first_row) + "_" + std::to_string(info.param.int_rows) +
             "_int_rows";
    });

}  // namespace
}  // namespace driver_test
