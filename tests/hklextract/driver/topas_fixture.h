#pragma once
// TOPAS output files in the layout of real Pawley refinements, the dialogue texts of
// hklextract as the user sees them, and a folder in which one run of hklextract happens.

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "expected_run_parameters.h"
#include "process_harness.h"
#include "whole_run.h"

namespace driver_test {

using Lines = std::vector<std::string>;

// Every suite checks whole runs.
using test_support::expect_whole_run;

// ---- TOPAS output files ----

// A line of the hkl_m_d_th2 list: three tabs, h, k, l, m in 4 columns each, d and two-theta,
// then the intensity name and "value`_esd" (with any suffix TOPAS adds).
std::string reflection_line(int h, int k, int l, int m, std::string_view name,
                            std::string_view value_and_esd);

// A row of C_matrix_normalized: the name left-aligned in 21 columns, a blank, the row number
// right-aligned in 2 columns, ":", a blank and the columns as written (4 characters each).
std::string matrix_row(std::string_view name, int number, std::string_view columns);

// The same row with its columns given as numbers.
std::string matrix_row(std::string_view name, int number, const std::vector<int>& columns);

// The lines joined, each ended by `line_end` (TOPAS on Windows writes CR LF).
std::string join(const Lines& lines, std::string_view line_end = "\r\n");

// The lines up to and including the first line equal to `last`.
Lines up_to(const Lines& lines, const std::string& last);

// The lines with the first line equal to `old_line` replaced (or removed, for an empty
// optional).
Lines replaced(Lines lines, const std::string& old_line, std::optional<std::string> new_line);

// The lines with `extra` inserted before the first line equal to `before`.
Lines inserted(Lines lines, const std::string& before, const Lines& extra);

// 1-based number of the first line equal to `line`.
int line_number(const Lines& lines, const std::string& line);

// Fourteen band entries of 0, as a record ends when no reflection follows.
std::string zero_entries(int count);

// The four-reflection refinement that most tests use: a fit statistics line with gof last, the
// gof line (1.2424242), the list INT1 to INT4 and a matrix of two other parameters and the four
// intensities (first INT row number 3, column count 6).
namespace standard {

inline const std::string kFitStatistics =
    "r_wp  5.1234567 r_exp  4.1234567 r_p  3.9876543 "
    "weighted_Durbin_Watson  1.2345678 gof  9.8765432";
inline const std::string kGofLine = "gof  1.2424242";
inline const std::string kListKeyword = "\t\tload hkl_m_d_th2 I ";
inline const std::string kReflection[4] = {
    reflection_line(1, 0, 0, 6, "INT1", "1234.5678`_23.4567"),
    reflection_line(1, 1, 0, 12, "INT2", "0.00000`_31908.83579_LIMIT_MIN_1e-015"),
    reflection_line(-1, 2, 3, 24, "INT3", "-17.125`_14"),
    reflection_line(2, 0, -2, 12, "INT4", "400000`_200000"),  // through the esd cap
};
inline const std::string kListClose = "\t\t}";
inline const std::string kMatrixKeyword = "C_matrix_normalized";
inline const std::string kMatrixHeader = std::string(26, ' ') + "   1   2   3   4   5   6";
inline const std::string kOtherRow[2] = {
    matrix_row("lp_a", 1, " 100  12  -3   5   0   2"),
    matrix_row("zero_err", 2, "  12 100   1  -2   4  -0"),
};
inline const std::string kIntRow[4] = {
    matrix_row("INT1", 3, "  -3   1 100-100  -3   7"),
    matrix_row("INT2", 4, "   5  -2-100 100  17  -1"),
    matrix_row("INT3", 5, "   0   4  -3  17 100  33"),
    matrix_row("INT4", 6, "   2  -0   7  -1  33 100"),
};
inline const std::string kMatrixClose = "}";

Lines lines();

// The reflection file of the refinement: h k l, intensity, esd, sequence number, a blank, band.
inline const std::string kRecord[4] = {
    "    1    0    0" "   1234.5678" "    23.45670" "     1" " " " -100   -3    7" +
        zero_entries(11),
    "    1    1    0" "      0.0000" " 31908.83579" "     2" " " "   17   -1" + zero_entries(12),
    "   -1    2    3" "    -17.1250" "    14.00000" "     3" " " "   33" + zero_entries(13),
    "    2    0   -2" " 199998.0000" " 99999.00000" "     4" " " + zero_entries(14),
};
std::string records();

}  // namespace standard

// A generated refinement of `reflections` reflections whose first INT row has the number
// `first_row`, with `int_rows` INT rows (the first ones of the list). Every matrix value
// depends only on its row and column, so the band each reflection must get follows from the
// definition of the band alone.
struct GeneratedRefinement {
  int reflections = 1;
  int first_row = 1;
  int int_rows = 1;

  // Matrix value in row r, column c.
  static int matrix_value(int r, int c);
  std::string int_row(int s) const;  // the INT row of reflection s
  Lines lines() const;
  std::string records() const;
};

inline void PrintTo(const GeneratedRefinement& r, std::ostream* os) {
  *os << r.reflections << " reflections, first INT row " << r.first_row << ", " << r.int_rows
      << " INT rows";
}

// A Pawley refinement of two phases in the layout of real TOPAS outputs: the fit statistics
// line first (gof last), a gof line of its own, comments, the first phase's list INT1 to INT100
// with limit flags, exponent esds, an esd through the cap and tabs, the second phase's list
// unnamed ("@"), and one matrix for all parameters: 8 rows of other parameters with generated
// and named labels, the 100 INT rows (the ":" one column further right from row 100 on, -100
// touching the field before it, -0), the 3 rows of the second phase and 2 more. Only the first
// phase is extracted.
namespace real_layout {

inline constexpr int kReflections = 100;   // of the first phase
inline constexpr int kFirstIntRow = 9;
inline constexpr int kSecondPhaseReflections = 3;
inline constexpr int kMatrixRows = 8 + kReflections + kSecondPhaseReflections + 2;

inline const std::string kFitStatistics =
    "r_exp  4.0217733 r_exp_dash  5.3318027 r_wp  5.2998142 r_wp_dash  7.0265471 r_p  4.0102236 "
    "r_p_dash  6.1790312 weighted_Durbin_Watson  1.5521807 gof  1.3178524";
inline const std::string kGofLine = "gof  1.3178524";
inline const std::string kListKeyword = "\t\tload hkl_m_d_th2 I ";
inline const std::string kMatrixKeyword = "C_matrix_normalized";

// Matrix value in row r, column c, and how it is written in its 4-character field.
int matrix_value(int r, int c);
std::string matrix_field(int r, int c);

// Line of the first phase's list for reflection j (1 to kReflections), as TOPAS writes it, and
// the matrix row r (1 to kMatrixRows) with its label.
std::string reflection(int j);
std::string row_label(int r);
std::string row(int r);
// The row of reflection j of the first phase.
inline std::string int_row(int j) { return row(kFirstIntRow + j - 1); }

Lines lines();
std::string records();
// advanced.asc of the refinement (gof 1.3178524).
std::string advanced();

}  // namespace real_layout

// ---- What hklextract writes ----

// The console up to and including the first prompt, and from there up to the second prompt.
std::string first_prompt();
std::string second_prompt();
// Both prompts, as a run that gets past the dialogue for the names shows them.
std::string both_prompts();
// The crystal-system menu and the line after a refused answer.
std::string crystal_system_menu();
std::string refusal_line();
// The two lines of a run whose TOPAS output file ended early.
std::string ended_inside_list();
std::string ended_inside_matrix();
// The two lines of a run whose TOPAS output file was written while the run read it.
std::string changed_while_read();

// The lines after a missing-keyword report that say what else the file lacks: a reflection list
// in a file with an hkl_Is phase (a TOPAS input), in a file without one, or a correlation matrix.
std::string lacks_list_of_input();
std::string lacks_list();
std::string lacks_matrix();

// parameter_input.asc and advanced.asc, shared with the output tests.
using test_support::expected_advanced;
using test_support::expected_parameter_input;
// advanced.asc of the standard output (gof 1.2424242).
std::string standard_advanced();

// The console line after the crystal-system answer when the Windows build writes the reflection
// file name to parameter_input.asc in UTF-8, the ANSI code page lacking one of its characters.
std::string utf8_name_warning(std::string_view name_as_typed);

// The fatal report line with its line end.
std::string report_line(int code, std::string_view message, int channel, std::string_view label);

// ---- One run ----

// A scratch folder in which hklextract runs with the TOPAS output file "topas.out".
class HklextractRun {
 public:
  // Writes topas.out (unless `topas_output` is empty) and runs with the dialogue on stdin.
  test_support::RunResult run(
      std::string_view topas_output, std::string_view dialogue,
      test_support::FileAccess access = test_support::FileAccess::kInherited,
      test_support::Console console = test_support::Console::kPiped);

  const test_support::ScratchDir& folder() const { return scratch_; }
  // The full path that reports show for a name in the folder (on drive Z: under Wine).
  std::string full_path(std::string_view name) const;
  // The file's bytes, or nothing when it does not exist.
  std::optional<std::string> file(std::string_view name) const;
  void write(std::string_view name, std::string_view bytes) const { scratch_.write(name, bytes); }

 private:
  test_support::ScratchDir scratch_;
};

// The dialogue of a full run: topas.out, out.hkl, letter o.
inline constexpr std::string_view kStandardDialogue = "topas.out\nout.hkl\no\n";

// The folder after a full run of the standard refinement with the standard dialogue: topas.out
// as given, and out.hkl, parameter_input.asc and advanced.asc.
test_support::Entries standard_run_folder(const std::string& topas_output);

}  // namespace driver_test
