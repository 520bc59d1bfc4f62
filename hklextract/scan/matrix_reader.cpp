#include "matrix_reader.h"

#include <algorithm>

#include "fast/matrix_stretches.h"
#include "topas_scanner.h"

namespace hkl {

PassOutcome read_matrix_pass(TopasScanner& scanner, LineRecord& line,
                               std::vector<std::int32_t>& row_buffer,
                               std::vector<CorrelationBand>& bands, FieldError& error) {
  if (!find_line(scanner, line, is_intensity_row)) return PassOutcome::kEndOfFile;
  const auto reflection_count = static_cast<std::int64_t>(bands.size());
  std::int32_t first_row_number = 0;
  if (!read_row_number(line, row_colon(line), first_row_number, error)) {
    return PassOutcome::kFieldError;
  }
  // Up to the column of the last reflection, in 64 bits: a first row number near the limit.
  const MatrixBlock block{scanner.line_offset(), scanner.line_number(), first_row_number,
                          reflection_count, std::int64_t{first_row_number} + reflection_count - 1};
  // A large plain block is read in stretches on several threads; else row by row.
  const StretchPlan plan = matrix_stretch_plan(scanner.size_at_opening() - block.first_row_offset);
  const StretchedRead stretched = read_matrix_in_stretches(scanner, line, block, bands, plan);
  if (stretched == StretchedRead::kAllRows) return PassOutcome::kComplete;
  if (stretched == StretchedRead::kGaveWay) {
    scanner.resume_at(block.first_row_offset, block.first_row_line - 1);
    if (!scanner.next_line(line)) return PassOutcome::kEndOfFile;
  }
  for (std::int64_t s = 1;; ++s) {
    if (!read_matrix_row(line, row_colon(line), block.column_count, row_buffer, error)) {
      return PassOutcome::kFieldError;
    }
    // A row beyond the last reflection is read but has no band.
    if (s <= reflection_count) {
      bands[static_cast<std::size_t>(s - 1)] =
          band_of_row(row_buffer, first_row_number, s, reflection_count);
    }
    if (!scanner.next_line(line)) return PassOutcome::kEndOfFile;
    if (!is_intensity_row(line)) return PassOutcome::kComplete;
  }
}

Position row_colon(const LineRecord& line) { return find_substring(line, ":"); }

bool read_row_number(const LineRecord& line, Position c0, std::int32_t& row_number,
                     FieldError& error) {
  // A ":" at position 4 or before, or none, starts the scan at position 1.
  const Position start = skip_blanks(line, std::max<Position>(c0 - kColumnWidth, 1));
  const Position end = skip_integer_run(line, start);
  row_number = 0;  // what a null value gives
  return read_integer_field(line, start, end - start, row_number, error);
}

std::int64_t row_label(const LineRecord& line, Position colon) {
  // A longer label leaves the block to the reading row by row.
  constexpr std::size_t kLongestLabel = 9;
  if (colon < 1) return -1;
  const std::string_view before_colon = line.view().substr(0, static_cast<std::size_t>(colon - 1));
  const std::size_t blank = before_colon.find_last_not_of("0123456789");
  if (blank == std::string_view::npos || before_colon[blank] != ' ') return -1;
  const DigitRun label = read_digit_run(before_colon.substr(blank + 1));
  if (label.length == 0 || label.length > kLongestLabel) return -1;
  return label.value;
}

bool read_matrix_row(const LineRecord& line, Position colon, std::int64_t column_count,
                     std::vector<std::int32_t>& row_buffer, FieldError& error,
                     OtherColumns other) {
  if (column_count <= 0) return true;
  // With no ":" on the row, column 1 sits at positions 2 to 5.
  const Position first_column = colon + 2;
  const Position room = line.length - first_column + 1;
  const std::int64_t whole = std::clamp<std::int64_t>(room / kColumnWidth, 0, column_count);
  // Past the column that the line's end cuts, a column holds only blanks: no value.
  if (other == OtherColumns::kGiveWay && column_count > whole + 1) return false;
  if (static_cast<std::int64_t>(row_buffer.size()) < whole) {
    row_buffer.resize(static_cast<std::size_t>(whole));
  }
  const char* const text = line.data + (first_column - 1);
  for (std::int64_t j = 0; j < column_count; ++j) {
    if (j < whole) {
      j += static_cast<std::int64_t>(read_plain_columns(
          text + kColumnWidth * j, static_cast<std::size_t>(whole - j), row_buffer.data() + j));
      if (j == column_count) break;
    }
    // A column that stops a run, or past the line's end, where the next holds only blanks and ends
    // the row before the buffer grows further.
    if (static_cast<std::int64_t>(row_buffer.size()) <= j) {
      row_buffer.resize(static_cast<std::size_t>(j + 1));
    }
    const Position p = first_column + kColumnWidth * j;
    std::int32_t& entry = row_buffer[static_cast<std::size_t>(j)];
    if (other == OtherColumns::kFullRules) {
      if (!read_integer_field(line, p, kColumnWidth, entry, error)) return false;
      continue;
    }
    // A null field is given back too: the previous row may be another stretch's.
    const FieldOutcome<std::int32_t> outcome = convert_integer_field(line.field(p, kColumnWidth));
    if (outcome.status != FieldStatus::kValue) return false;
    entry = outcome.value;
  }
  return true;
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
