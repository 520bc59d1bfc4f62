#pragma once
// Rows of the normalised correlation matrix, turned into the bands of the reflection file.

#include <cstdint>
#include <vector>

#include "line_record.h"
#include "reflections/correlation_band.h"

namespace hkl {

// Column j of a row occupies four positions, starting two after the row's ":".
inline constexpr Position kColumnWidth = 4;

// The row number before the first ":" (at c0, 0 when the row has none) of the first INT row.
std::int32_t read_row_number(const LineRecord& line, Position c0);

// How many of columns 1 to column_count, counted from `first_column`, lie wholly on the line.
std::int64_t whole_columns(const LineRecord& line, Position first_column, std::int64_t column_count);

// Reads columns 1 to column_count of an INT row whose first ":" stands at `colon` (0 when the
// row has none) into row_buffer[0 .. column_count-1]. The buffer is never cleared (a null value
// keeps the previous row's entry) and grows only as far as columns are actually read, so a
// missing column ends the run before memory is spent on it.
void read_matrix_row(const LineRecord& line, Position colon, std::int64_t column_count,
                     std::vector<std::int32_t>& row_buffer);

// The band of row s (1-based): the entries of the columns right after its diagonal, for the
// reflections that follow it; entries that point before column 1 or past the last reflection are 0.
CorrelationBand band_of_row(const std::vector<std::int32_t>& row_buffer, std::int32_t first_row_number,
                            std::int64_t s, std::int64_t reflection_count);

}  // namespace hkl
