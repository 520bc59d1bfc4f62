#pragma once
// Rows of the normalised correlation matrix, turned into the bands of the reflection file.

#include <cstdint>
#include <vector>

#include "fast/plain_columns.h"
#include "line_record.h"
#include "reflections/correlation_band.h"

namespace hkl {

class TopasScanner;

// How the matrix pass ended: at a line that is no INT row after the INT rows, or at the end of
// the file before the first INT row or inside them.
enum class MatrixEnd { kComplete, kEndOfFile };

// The matrix pass, from the line after the matrix keyword: finds the first INT row, reads the
// first row number from it, and turns INT row s into bands[s-1] for s up to the reflection
// count (bands holds one band of zeros per reflection). `line` is the current line of the pass
// and `row_buffer` the matrix row buffer of the store.
MatrixEnd read_matrix_pass(TopasScanner& scanner, LineRecord& line,
                           std::vector<std::int32_t>& row_buffer,
                           std::vector<CorrelationBand>& bands);

// Two numbers stand before the ":" of a row. The row number, as a pass reads it for the first
// INT row: from four positions before the ":" (at c0, 0 when the row has none) on, so that a
// number of up to four digits is read whole, and of a longer one only its last four.
std::int32_t read_row_number(const LineRecord& line, Position c0);

// The row label, which tells the rows of a block apart: the whole run of digits right before the
// ":" at `colon`, with a blank before it; -1 for a row without one. Unlike the row number it
// tells rows 6 and 10006 apart, so that a stretch reader can tell which rows it holds.
std::int64_t row_label(const LineRecord& line, Position colon);

// Column j of a row occupies kColumnWidth positions, starting two after the row's ":".

// What a column that is not plain gets: the full rules, which report a bad field and leave the
// entry as it was for a null one, or nothing, the row then being given back unread.
enum class OtherColumns { kFullRules, kGiveWay };

// Reads columns 1 to column_count of an INT row whose first ":" stands at `colon` (0 when the
// row has none) into row_buffer[0 .. column_count-1]: runs of plain columns through the fast
// path, every other column as `other` says. The buffer is never cleared (a null value keeps the
// previous row's entry) and grows only as far as columns are actually read, so a missing column
// ends the run before memory is spent on it. False when a column was given back.
bool read_matrix_row(const LineRecord& line, Position colon, std::int64_t column_count,
                     std::vector<std::int32_t>& row_buffer,
                     OtherColumns other = OtherColumns::kFullRules);

// The band of row s (1-based): the entries of the columns right after its diagonal, for the
// reflections that follow it; entries that point before column 1 or past the last reflection are 0.
CorrelationBand band_of_row(const std::vector<std::int32_t>& row_buffer, std::int32_t first_row_number,
                            std::int64_t s, std::int64_t reflection_count);

}  // namespace hkl
