/*
 * Builds the made-up TOPAS outputs that the hklextract tests feed to the program, and the records,
 * console texts and folder contents they expect back. There are three inputs: a short one from
 * fixed lines, a generated one whose sizes the test chooses, and one with two phases and a wide
 * matrix. For the last two, the input lines and the expected records are computed separately from
 * the same formulas, so a change to a value or layout in one must be made in the other.
 * HklextractRun puts an input in a scratch folder and runs the program there with the typed
 * answers on its input.
 */
#include "topas_fixture.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace driver_test {

using test_support::crlf_lines;

// The text before the name is 3 tabs, four 4-column integers, fields of 11 and 15, and a blank: 46
// characters, well inside the buffer as long as the integers keep to their columns.
std::string reflection_line(int h, int k, int l, int m, std::string_view name,
                            std::string_view value_and_esd) {
  // d and two-theta are never read; any plausible pair will do.
  char columns[64];
  std::snprintf(columns, sizeof columns, "\t\t\t%4d%4d%4d%4d%11.5f%15.5f ", h, k, l, m, 3.14159,
                28.40123);
  return std::string(columns).append(name).append(" ").append(value_and_esd);
}

// Columns start at offset 26: the name padded to 21, then a label of 5 such as "  9: ". A row
// number of 100 or more makes the label one longer and shifts the columns right by one.
std::string matrix_row(std::string_view name, int number, std::string_view columns) {
  std::string row(name);
  // The max keeps a name longer than 21 characters whole; a plain resize to 21 would cut it.
  row.resize(std::max<std::size_t>(row.size(), 21), ' ');
  char label[16];
  std::snprintf(label, sizeof label, " %2d: ", number);
  return row.append(label).append(columns);
}

// Each value takes four columns with no separator, so -100 touches the field before it, while 100
// still leaves one blank.
std::string matrix_row(std::string_view name, int number, const std::vector<int>& columns) {
  std::string text;
  char field[16];
  for (int value : columns) {
    std::snprintf(field, sizeof field, "%4d", value);
    text += field;
  }
  return matrix_row(name, number, text);
}

std::string join(const Lines& lines, std::string_view line_end) {
  std::string text;
  for (const std::string& line : lines) text.append(line).append(line_end);
  return text;
}

// Keeps the lines through the first one equal to the given line, that line included. If there is
// none, the test is marked failed and the whole list comes back, since stepping past end() would
// be undefined.
Lines up_to(const Lines& lines, const std::string& last) {
  const auto found = std::find(lines.begin(), lines.end(), last);
  EXPECT_NE(found, lines.end()) << "fixture has no line \"" << last << "\"";
  return Lines(lines.begin(), found == lines.end() ? found : found + 1);
}

// Works on its own copy, so the caller's list stays as it was. Only the first equal line changes;
// passing no new line removes it, whereas an empty string leaves a blank line in its place.
Lines replaced(Lines lines, const std::string& old_line, std::optional<std::string> new_line) {
  const auto found = std::find(lines.begin(), lines.end(), old_line);
  EXPECT_NE(found, lines.end()) << "fixture has no line \"" << old_line << "\"";
  // EXPECT_NE records the failure but does not stop the function, and end() may be neither written
  // through nor erased.
  if (found == lines.end()) return lines;
  if (new_line) {
    *found = *new_line;
  } else {
    lines.erase(found);
  }
  return lines;
}

// The extra lines go in front of the first match. Without a match the test fails and they land at
// the end, which is a valid place for insert.
Lines inserted(Lines lines, const std::string& before, const Lines& extra) {
  const auto found = std::find(lines.begin(), lines.end(), before);
  EXPECT_NE(found, lines.end()) << "fixture has no line \"" << before << "\"";
  lines.insert(found, extra.begin(), extra.end());
  return lines;
}

// Counts from 1, so the first line gives 1. A line that is not there fails the test and gives the
// size plus one.
int line_number(const Lines& lines, const std::string& line) {
  const auto found = std::find(lines.begin(), lines.end(), line);
  EXPECT_NE(found, lines.end()) << "fixture has no line \"" << line << "\"";
  return static_cast<int>(found - lines.begin()) + 1;
}

// Each entry is five wide, the same text that "%5d" gives for 0 in the records.
std::string zero_entries(int count) {
  std::string entries;
  for (int i = 0; i < count; ++i) entries += "    0";
  return entries;
}

namespace standard {

// The reflection list comes before the matrix, and two rows of other parameters stand before the
// four INT rows.
Lines lines() {
  return {
      kFitStatistics,
      kGofLine,
      "iters 100000",
      "xdd data.xy",
      "\tx_calculation_step 0.01",
      "\tbkg @ 102.3`_1.2 -12.7`_0.9",
      "\thkl_Is",
      "\t\tZero_Error(zero_err, 0.0123`_0.0004)",
      "\t\tCubic(lp_a 5.431020`_0.000012)",
      kListKeyword,
      "\t\t{",
      kReflection[0],
      kReflection[1],
      kReflection[2],
      kReflection[3],
      kListClose,
      "",
      kMatrixKeyword,
      "{",
      kMatrixHeader,
      kOtherRow[0],
      kOtherRow[1],
      kIntRow[0],
      kIntRow[1],
      kIntRow[2],
      kIntRow[3],
      kMatrixClose,
  };
}

std::string records() {
  return crlf_lines({kRecord[0], kRecord[1], kRecord[2], kRecord[3]});
}

}  // namespace standard

// For r and c from 1 up, values run from -100 to 100. The formula is deliberately different for
// (r, c) and (c, r): (1, 2) gives 59 - 100 = -41 but (2, 1) gives 85 - 100 = -15, so reading a
// column in place of a row shows up in the records.
int GeneratedRefinement::matrix_value(int r, int c) {
  return r == c ? 100 : (r * 37 + c * 11) % 201 - 100;
}

// INT row s is matrix row first_row + s - 1 and runs to the column of the last reflection. With
// first_row 3 and 4 reflections, s = 1 is row 3 with 6 columns.
std::string GeneratedRefinement::int_row(int s) const {
  const int row = first_row + s - 1;
  const int column_count = first_row + reflections - 1;
  std::vector<int> columns;
  for (int c = 1; c <= column_count; ++c) columns.push_back(matrix_value(row, c));
  return matrix_row("INT" + std::to_string(s), row, columns);
}

// Reflection j: h, k, l = j % 7 - 3, j % 5, j % 97 (each within its 4 columns); intensity
// 10.25 j; esd j + 0.5.
Lines GeneratedRefinement::lines() const {
  Lines lines = {"gof  2", "\thkl_Is", "\t\tload hkl_m_d_th2 I ", "\t\t{"};
  // The 16 spare places cover the at most 12 lines that are neither reflections nor INT rows.
  lines.reserve(static_cast<std::size_t>(reflections + int_rows) + 16);
  char value[64];
  for (int j = 1; j <= reflections; ++j) {
    std::snprintf(value, sizeof value, "%.4f`_%.5f", 10.25 * j, j + 0.5);
    lines.push_back(reflection_line(j % 7 - 3, j % 5, j % 97, 4, "INT" + std::to_string(j), value));
  }
  lines.insert(lines.end(), {"\t\t}", "C_matrix_normalized", "{", "   header"});
  // Only the last two rows of the other parameters: the rows before them are never read.
  const auto column_count = static_cast<std::size_t>(first_row + reflections - 1);
  // With first_row 1 there are no other parameters and the loop does not run; with 2 it writes row
  // 1 alone, as max keeps the number from falling to 0.
  for (int row = std::max(first_row - 2, 1); row < first_row; ++row) {
    lines.push_back(matrix_row("a24014896_", row, std::vector<int>(column_count, 3)));
  }
  for (int s = 1; s <= int_rows; ++s) lines.push_back(int_row(s));
  // A row of another parameter follows the last INT row. Its -2 values must not turn up in the
  // records.
  lines.push_back(
      matrix_row("iprm19998384_", first_row + int_rows, std::vector<int>(column_count, -2)));
  lines.push_back("}");
  return lines;
}

// One record is 46 characters of indices, intensity, esd and number, then 14 fields of 5 and a
// CRLF, which makes the 118 reserved for each.
std::string GeneratedRefinement::records() const {
  std::string records;
  records.reserve(static_cast<std::size_t>(reflections) * 118);
  char field[64];
  for (int j = 1; j <= reflections; ++j) {
    std::snprintf(field, sizeof field, "%5d%5d%5d%12.4f%12.5f%6d ", j % 7 - 3, j % 5, j % 97,
                  10.25 * j, j + 0.5, j);
    records += field;
    for (int k = 1; k <= 14; ++k) {
      // Entry k of record j is the correlation of reflections j and j + k. It is 0 past the last
      // reflection, and throughout a record whose INT row was left out because int_rows is smaller
      // than reflections.
      const bool from_matrix = j <= int_rows && j + k <= reflections;
      const int row = first_row + j - 1;
      // The partner's column is k to the right of the diagonal. With first_row 3, j = 1 and k = 2
      // read row 3, column 5: 166 - 100 = 66.
      std::snprintf(field, sizeof field, "%5d", from_matrix ? matrix_value(row, row + k) : 0);
      records += field;
    }
    records += "\r\n";
  }
  return records;
}

namespace real_layout {
namespace {

// The value and esd of reflection j as TOPAS writes them, and what the record holds.
struct ValueAndEsd {
  std::string text;
  double intensity;
  double esd;
};

// Most reflections get plain decimals, such as 12.50000 with esd 1.25000 for j = 1. The special
// cases cover forms the program must also read: a limit suffix after the esd, and exponents in the
// value or in the esd.
ValueAndEsd value_and_esd(int j) {
  char text[64];
  // The record is expected to hold an esd of at most 99999 here, with the intensity scaled by the
  // same factor: 400000 becomes 199998, so their ratio stays 2.
  if (j == 7) return {"400000.00000`_200000.00000", 400000.0 * 99999.0 / 200000.0, 99999.0};
  if (j % 10 == 3) return {"0.00000`_31908.83579_LIMIT_MIN_1e-015", 0.0, 31908.83579};
  if (j % 10 == 5) return {"1e-15`_14", 1e-15, 14.0};
  if (j % 10 == 9) return {"512.25000`_3.457e+04", 512.25, 34570.0};
  std::snprintf(text, sizeof text, "%.5f`_%.5f", 12.5 * j, j + 0.25);
  return {text, 12.5 * j, j + 0.25};
}

// The three cycles have lengths 7, 5 and 11, so h runs from -3 to 3, k from 0 to 4 and l from 0 to
// 10. Both reflection() and records() take the indices from here.
int h_of(int j) { return j % 7 - 3; }
int k_of(int j) { return j % 5; }
int l_of(int j) { return j % 11; }

}  // namespace

int matrix_value(int r, int c) {
  if (r == c) return 100;
  // Two neighbours that move together, so that -100 touches the field before it.
  if ((r == 14 && c == 15) || (r == 15 && c == 14)) return -100;
  return (r * 37 + c * 11) % 201 - 100;
}

// Example: row 1, column 24 gives 301 % 201 - 100 = 0, and 1 + 24 is odd, so the field is "  -0".
// records() prints the integer itself, so the sign is expected to be gone there.
std::string matrix_field(int r, int c) {
  const int value = matrix_value(r, c);
  // Small negatives print as -0.
  if (value == 0 && (r + c) % 2 == 1) return "  -0";
  char field[16];
  std::snprintf(field, sizeof field, "%4d", value);
  return field;
}

std::string reflection(int j) {
  return reflection_line(h_of(j), k_of(j), l_of(j), 4, "INT" + std::to_string(j),
                         value_and_esd(j).text);
}

// The tests run in row order, each relying on the ones before it. kBefore has 8 names, so
// kFirstIntRow must not exceed 9, or the index would run past the table.
std::string row_label(int r) {
  static const char* const kBefore[8] = {"iprm19998384_", "iprm19998385_", "a24014896_",
                                         "bkg33020032",   "axial",         "height",
                                         "zero",          "lp_a"};
  if (r < kFirstIntRow) return kBefore[r - 1];
  if (r < kFirstIntRow + kReflections) return "INT" + std::to_string(r - kFirstIntRow + 1);
  if (r < kFirstIntRow + kReflections + kSecondPhaseReflections) {
    return "iprm2000" + std::to_string(r) + "_";
  }
  return r == kMatrixRows ? "pku" : "a24015120_";
}

std::string row(int r) {
  std::string columns;
  for (int c = 1; c <= kMatrixRows; ++c) columns += matrix_field(r, c);
  // The fields go in as finished text, because a list of integers could not carry the "-0" form.
  return matrix_row(row_label(r), r, columns);
}

Lines lines() {
  Lines lines = {
      kFitStatistics,
      "' Pawley fit of two made-up phases; the intensities of the first are named INT1, ...",
      "",
      kGofLine,
      "iters 100000",
      "do_errors",
      "xdd data.xye",
      "\tx_calculation_step 0.01",
      "\tbkg @  152.4`_3.1 -31.7`_1.2 12.9`_0.8",
      "\tZero_Error(zero, 0.01240`_0.00031)",
      "\thkl_Is",
      "\t\tphase_name \"Smith's phase\"",
      "\t\tCubic(lp_a 9.73540`_0.00012)",
      "\t\tPV_Peak_Type(ha, 0.01, hb, 0.02, hc, 0.03, lora, 0.5, lorb, 0.1, lorc, 0.2)",
      kListKeyword,
      "\t\t{",
  };
  for (int j = 1; j <= kReflections; ++j) lines.push_back(reflection(j));
  lines.insert(lines.end(), {"\t\t}", "\thkl_Is", "\t\tphase_name \"second\"",
                             "\t\tCubic(5.43102`_0.00003)", kListKeyword, "\t\t{"});
  // These reflections carry the name "@" instead of an INT name, and records() expects none of
  // them in the output.
  for (int j = 1; j <= kSecondPhaseReflections; ++j) {
    lines.push_back(reflection_line(j, 0, 0, 6, "@", "77.12345`_3.21000"));
  }
  lines.insert(lines.end(), {"\t\t}", "", "' the output macros", "Out_X_Yobs(yobs.xy)",
                             kMatrixKeyword, "{"});
  // 26 blanks match the 21 columns of the name and the 5 of a row label with up to two digits, so
  // the column numbers stand above their fields.
  std::string header(26, ' ');
  char number[16];
  for (int c = 1; c <= kMatrixRows; ++c) {
    std::snprintf(number, sizeof number, "%4d", c);
    header += number;
  }
  lines.push_back(header);
  for (int r = 1; r <= kMatrixRows; ++r) lines.push_back(row(r));
  lines.push_back("}");
  return lines;
}

std::string records() {
  std::string records;
  char field[64];
  for (int j = 1; j <= kReflections; ++j) {
    const ValueAndEsd value = value_and_esd(j);
    std::snprintf(field, sizeof field, "%5d%5d%5d%12.4f%12.5f%6d ", h_of(j), k_of(j), l_of(j),
                  value.intensity, value.esd, j);
    records += field;
    for (int k = 1; k <= 14; ++k) {
      const int r = kFirstIntRow + j - 1;
      // The bound keeps entries to first-phase partners, although the matrix goes on with further
      // columns. The last reflection therefore has 14 zeros, and the one before it a single matrix
      // value.
      std::snprintf(field, sizeof field, "%5d", j + k <= kReflections ? matrix_value(r, r + k) : 0);
      records += field;
    }
    records += "\r\n";
  }
  return records;
}

// 1.3178524 times 0.9 in single precision is 1.18606...
std::string advanced() { return expected_advanced("  1.1861"); }

}  // namespace real_layout

// The question itself has no line end, because the answer is typed on the same line. Through a
// pipe nothing is echoed, so the program's next text follows directly.
std::string first_prompt() {
  return crlf_lines({"  ", "  "}) + " Give TOPAS filename (including extension): ";
}

std::string second_prompt() {
  return crlf_lines({"  "}) + " Give HKL filename (including the .hkl extension): ";
}

std::string both_prompts() { return first_prompt() + second_prompt(); }

std::string crystal_system_menu() {
  return crlf_lines({"", " Please enter the code letters for the Laue class symbols:", ""}) +
         test_support::crystal_system_options();
}

std::string lacks_list_of_input() {
  return crlf_lines({
      " This file holds an hkl_Is phase but no reflection list: it is a TOPAS input.",
      " Run TOPAS on it once, name the intensities of that output with topas2brisal,",
      " run TOPAS on the named copy and give this program the output of that run.",
  });
}

std::string lacks_list() {
  return crlf_lines({
      " This file holds no reflection list: this program reads the output of a TOPAS",
      " Pawley refinement (an hkl_Is phase) whose intensities topas2brisal named.",
  });
}

std::string lacks_matrix() {
  return crlf_lines({
      " This file holds no correlation matrix: add do_errors and C_matrix_normalized",
      " to the TOPAS input and run TOPAS again.",
  });
}

std::string refusal_line() { return crlf_lines({"  Unrecognised codeword - please retype"}); }

std::string ended_inside_list() {
  return crlf_lines({" Warning: the TOPAS output file ended inside the reflection list,",
                     " so no reflection record was written."});
}

std::string ended_inside_matrix() {
  return crlf_lines({" Warning: the TOPAS output file ended inside the correlation matrix,",
                     " so no reflection record was written."});
}

std::string changed_while_read() {
  return crlf_lines({" Warning: the TOPAS output file changed while it was read,",
                     " so no reflection record was written."});
}

// 1.2424242 times 0.9 in single precision is 1.11818175...
std::string standard_advanced() { return expected_advanced("  1.1182"); }

// The name goes in with its blanks: " out_δ.hkl " shows two blanks on either side. The text ends
// in its own CRLF and can be appended straight after the menu.
std::string utf8_name_warning(std::string_view name_as_typed) {
  return " Warning: " + std::string(name_as_typed) +
         " is written to parameter_input.asc in UTF-8; the downstream program may not open it."
         " A name in the system's code page will do.\r\n";
}

// Code 29, "file not found" and unit 10 give "iodiag: severe (29): file not found, unit 10, file "
// and then the label.
std::string report_line(int code, std::string_view message, int channel, std::string_view label) {
  std::string line = "iodiag: severe (" + std::to_string(code) + "): " + std::string(message) +
                     ", unit " + std::to_string(channel) + ", file " + std::string(label);
  return crlf_lines({line});
}

// An empty topas_output means no topas.out is written, which suits tests that have put an input
// under another name in the folder. An input file of zero length therefore cannot be made through
// this argument.
test_support::RunResult HklextractRun::run(std::string_view topas_output,
                                           std::string_view dialogue,
                                           test_support::FileAccess access,
                                           test_support::Console console) {
  if (!topas_output.empty()) scratch_.write("topas.out", topas_output);
  return test_support::run_program(test_support::hklextract_path(), {}, dialogue, scratch_.path(),
                                   access, console);
}

// Only the folder is made canonical and the name is appended as given, so this also works for a
// file that does not exist, and a link under that name is not followed.
std::string HklextractRun::full_path(std::string_view name) const {
  // Windows takes ".." away from the text of a name; elsewhere it stays, as the system looks it up.
  const std::filesystem::path path = std::filesystem::weakly_canonical(scratch_.path()) / name;
  return test_support::reported_path(test_support::tools_under_wine() ? path.lexically_normal()
                                                                      : path);
}

// A missing file gives nullopt, which keeps it apart from a file that exists but is empty.
std::optional<std::string> HklextractRun::file(std::string_view name) const {
  if (!scratch_.exists(name)) return std::nullopt;
  return scratch_.read(name);
}

// The input is listed with the three files written, so a comparison with the whole folder also
// shows that the run left it unchanged.
test_support::Entries standard_run_folder(const std::string& topas_output) {
  return {{"topas.out", topas_output},
          {"out.hkl", standard::records()},
          {"parameter_input.asc", expected_parameter_input("out.hkl", 'o')},
          {"advanced.asc", standard_advanced()}};
}

}  // namespace driver_test
