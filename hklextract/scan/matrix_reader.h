#pragma once
// Rows of the normalised correlation matrix, turned into the bands of the reflection file.

#include <cstdint>
#include <vector>

#include "fast/plain_columns.h"
#include "field_reader.h"
#include "reflections/reflection.h"

namespace hkl {

class TopasScanner;
enum class PassOutcome;

// From the line after the matrix keyword: INT row s into bands[s-1], to a line that is no INT
// row (kComplete), the end (kEndOfFile) or a field without a value (kFieldError, `error`).
PassOutcome read_matrix_pass(TopasScanner& scanner, LineRecord& line,
                               std::vector<std::int32_t>& row_buffer,
                               std::vector<CorrelationBand>& bands, FieldError& error);

// The first ":" of a row, 0 when none.
Position row_colon(const LineRecord& line);

// From four positions before the ":" at c0 on: of a longer number its last four digits count.
bool read_row_number(const LineRecord& line, Position c0, std::int32_t& row_number,
                     FieldError& error);

// The digits right before the ":", a blank before them, or -1: tells rows 6 and 10006 apart.
std::int64_t row_label(const LineRecord& line, Position colon);

// What a column that is not plain gets: the full rules, or nothing, the row then given back.
enum class OtherColumns { kFullRules, kGiveWay };

// Columns 1 to column_count (from two after the ":") into row_buffer, which a null value leaves
// and which grows only with the columns read; false for a column without a value or given back.
bool read_matrix_row(const LineRecord& line, Position colon, std::int64_t column_count,
                     std::vector<std::int32_t>& row_buffer, FieldError& error,
                     OtherColumns other = OtherColumns::kFullRules);

// Row s's columns after its diagonal; 0 before column 1 and past the last reflection.
CorrelationBand band_of_row(const std::vector<std::int32_t>& row_buffer, std::int32_t first_row_number,
                            std::int64_t s, std::int64_t reflection_count);

}  // namespace hkl
