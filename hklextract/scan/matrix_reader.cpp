#include "matrix_reader.h"

#include <algorithm>

#include "field_reader.h"
#include "fast/plain_columns.h"
#include "text_search.h"

namespace hkl {

std::int32_t read_row_number(const LineRecord& line, Position c0) {
  // The number stands right-aligned before the ":" and is read from four positions before it
  // on, so that a number of up to four digits is read whole. A ":" at position 4 or before, or
  // none at all, would put that start before the line: the scan then starts at position 1.
  const Position start = skip_blanks(line, std::max<Position>(c0 - kColumnWidth, 1));
  const Position end = skip_integer_run(line, start);
  std::int32_t row_number = 0;
  read_integer_field(line, start, end - start, row_number);
  return row_number;
}

std::int64_t whole_columns(const LineRecord& line, Position first_column,
                           std::int64_t column_count) {
  const Position room = line.length - first_column + 1;
  return std::clamp<std::int64_t>(room / kColumnWidth, 0, column_count);
}

void read_matrix_row(const LineRecord& line, Position colon, std::int64_t column_count,
                     std::vector<std::int32_t>& row_buffer) {
  if (column_count <= 0) return;
  // With no ":" on the row, column 1 sits at positions 2 to 5.
  const Position first_column = colon + 2;

  // The columns that lie wholly on the line, straight from the line's text: runs of plain
  // columns through the fast path, and each column that stops a run through the full rules.
  const std::int64_t whole = whole_columns(line, first_column, column_count);
  if (whole > 0) {
    if (static_cast<std::int64_t>(row_buffer.size()) < whole) {
      row_buffer.resize(static_cast<std::size_t>(whole));
    }
    const char* const text = line.data + (first_column - 1);
    std::int32_t* const out = row_buffer.data();
    std::int64_t j = 0;
    while (j < whole) {
      j += static_cast<std::int64_t>(read_plain_columns(
          text + kColumnWidth * j, static_cast<std::size_t>(whole - j), out + j));
      if (j < whole) {
        read_integer_field_slow(line, first_column + kColumnWidth * j, kColumnWidth, out[j]);
        ++j;
      }
    }
  }

  // The columns from the line's end on: the first of them may be cut by the line's end, and
  // the next one holds only blanks, which ends the run before the buffer can grow any further.
  for (std::int64_t j = whole; j < column_count; ++j) {
    if (static_cast<std::int64_t>(row_buffer.size()) <= j) {
      row_buffer.resize(static_cast<std::size_t>(j + 1));
    }
    read_integer_field(line, first_column + kColumnWidth * j, kColumnWidth,
                       row_buffer[static_cast<std::size_t>(j)]);
  }
}

CorrelationBand band_of_row(const std::vector<std::int32_t>& row_buffer,
                            std::int32_t first_row_number, std::int64_t s,
                            std::int64_t reflection_count) {
  CorrelationBand band;
  const std::int64_t filled = std::min<std::int64_t>(kBandWidth, reflection_count - s);
  const std::int64_t diagonal = std::int64_t{first_row_number} + s - 1;
  const auto buffered = static_cast<std::int64_t>(row_buffer.size());
  for (std::int64_t k = 1; k <= filled; ++k) {
    // A first row number of 0 or less puts the first columns of the band before column 1.
    const std::int64_t column = diagonal + k;
    if (column >= 1 && column <= buffered) {
      band.entries[static_cast<std::size_t>(k - 1)] = row_buffer[static_cast<std::size_t>(column - 1)];
    }
  }
  return band;
}

}  // namespace hkl
