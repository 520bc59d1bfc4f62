// Any bytes as a matrix INT row, with a column count and row position from the first bytes:
// reading the row and taking its band never reads outside the row buffer or the line, and a
// row that holds no value gives an error that the report can show.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "../tests/hklextract/scan/line_record_text.h"
#include "field_error_check.h"
#include "scan/matrix_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  // Small signed numbers, so that first row numbers of 0 and below are met as often as large ones.
  const std::int32_t reflection_count = static_cast<std::int8_t>(data[0]);
  const std::int64_t s = static_cast<std::int8_t>(data[1]);
  const std::int32_t previous_columns = static_cast<std::uint8_t>(data[2]) % 8;
  hkl::LineRecord line =
      hkl::make_line_record({reinterpret_cast<const char*>(data) + 3, size - 3});
  line.number = 7;
  std::vector<std::int32_t> row_buffer(static_cast<std::size_t>(previous_columns), 7);
  const hkl::Position colon = hkl::row_colon(line);
  hkl::FieldError error;
  std::int32_t first_row = 0;
  if (!hkl::read_row_number(line, colon, first_row, error)) {
    if (!fuzz::is_reportable(error, 7)) std::abort();
    return 0;
  }
  const std::int64_t column_count = std::int64_t{first_row} + reflection_count - 1;
  if (!hkl::read_matrix_row(line, colon, column_count, row_buffer, error)) {
    if (!fuzz::is_reportable(error, 7)) std::abort();
    return 0;
  }
  const hkl::CorrelationBand band = hkl::band_of_row(row_buffer, first_row, s, reflection_count);
  static_cast<void>(band);
  return 0;
}
