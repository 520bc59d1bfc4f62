#pragma once
// Rows of the normalised correlation matrix, turned into the bands of the reflection file.

#include <cstdint>
#include <vector>

#include "fast/plain_columns.h"
#include "field_reader.h"
#include "reflections/correlation_band.h"

namespace hkl {

class TopasScanner;

// How the matrix pass ended: at a line that is no INT row after the INT rows, at the end of the
// file before the first INT row or inside them, or at a field that holds no value.
enum class MatrixEnd { kComplete, kEndOfFile, kFieldError };

// The matrix pass, from the line after the matrix keyword: finds the first INT row, reads the
// first row number from it, and turns INT row s into bands[s-1] for s up to the reflection
// count (bands holds one band of zeros per reflection). `line` is the current line of the pass
// and `row_buffer` the matrix row buffer of the store; `error` tells a kFieldError.
MatrixEnd read_matrix_pass(TopasScanner& scanner, LineRecord& line,
                           std::vector<std::int32_t>& row_buffer,
                           std::vector<CorrelationBand>& bands, FieldError& error);

// The first ":" of a row, 0 when it has none: the row's numbers stand before it and its columns
// are counted from it.
Position row_colon(const LineRecord& line);

// The row number as the pass reads it from the first INT row: from four positions before the
// ":" at c0 on, so that of a number of more than four digits only the last four are read.
// False, with `error`, when the field holds no value.
bool read_row_number(const LineRecord& line, Position c0, std::int32_t& row_number,
                     FieldError& error);

// The whole run of digits right before the ":", with a blank before it; -1 for a row without
// one. Unlike the row number it tells rows 6 and 10006 apart, so that a stretch reader can tell
// which rows it holds.
std::int64_t row_label(const LineRecord& line, Position colon);

// What a column that is not plain gets: the full rules, or nothing, the row then given back.
enum class OtherColumns { kFullRules, kGiveWay };

// Reads columns 1 to column_count of an INT row (column j at kColumnWidth positions from two
// after the ":") into row_buffer[0 .. column_count-1]: runs of plain columns through the fast
// path, the others as `other` says. The buffer is never cleared (a null value keeps the previous
// row's entry) and grows only as far as columns are read, so a missing column ends the row
// before memory is spent on it. False when a column held no value (`error` tells which) or,
// with kGiveWay, was given back.
bool read_matrix_row(const LineRecord& line, Position colon, std::int64_t column_count,
                     std::vector<std::int32_t>& row_buffer, FieldError& error,
                     OtherColumns other = OtherColumns::kFullRules);

// The band of row s (1-based): the entries of the columns right after its diagonal, for the
// reflections that follow it; entries before column 1 or past the last reflection are 0.
CorrelationBand band_of_row(const std::vector<std::int32_t>& row_buffer, std::int32_t first_row_number,
                            std::int64_t s, std::int64_t reflection_count);

}  // namespace hkl
