#pragma once
// Rows of the normalised correlation matrix, turned into the bands of the reflection file.

#include <cstdint>
#include <vector>

#include "fast/plain_columns.h"
#include "field_reader.h"
#include "reflections/correlation_band.h"

namespace hkl {

class TopasScanner;
enum class PassEnd;

// From the line after the matrix keyword: INT row s into bands[s-1] for s up to the reflection
// count (bands holds a band of zeros per reflection), to a line that is no INT row (kComplete),
// the end (kEndOfFile) or a field without a value (kFieldError, told by `error`).
PassEnd read_matrix_pass(TopasScanner& scanner, LineRecord& line,
                           std::vector<std::int32_t>& row_buffer,
                           std::vector<CorrelationBand>& bands, FieldError& error);

// The first ":" of a row, 0 when none: its numbers stand before it, its columns after it.
Position row_colon(const LineRecord& line);

// The row number of the first INT row, read from four positions before the ":" at c0 on, so
// that of a longer number only its last four digits count; false, with `error`, for no value.
bool read_row_number(const LineRecord& line, Position c0, std::int32_t& row_number,
                     FieldError& error);

// The whole run of digits right before the ":", a blank before it; -1 for a row without one.
// Unlike the row number it tells rows 6 and 10006 apart, for the stretch readers.
std::int64_t row_label(const LineRecord& line, Position colon);

// What a column that is not plain gets: the full rules, or nothing, the row then given back.
enum class OtherColumns { kFullRules, kGiveWay };

// Columns 1 to column_count of an INT row (kColumnWidth wide, from two after the ":") into
// row_buffer[0 ..], plain runs through the fast path. The buffer is never cleared (a null value
// keeps the previous row's entry) and grows only with the columns read, so a missing column ends
// the row before memory is spent; false when a column held no value (`error`) or was given back.
bool read_matrix_row(const LineRecord& line, Position colon, std::int64_t column_count,
                     std::vector<std::int32_t>& row_buffer, FieldError& error,
                     OtherColumns other = OtherColumns::kFullRules);

// Of row s (1-based): the columns right after its diagonal, for the reflections that follow;
// those before column 1 or past the last reflection 0.
CorrelationBand band_of_row(const std::vector<std::int32_t>& row_buffer, std::int32_t first_row_number,
                            std::int64_t s, std::int64_t reflection_count);

}  // namespace hkl
