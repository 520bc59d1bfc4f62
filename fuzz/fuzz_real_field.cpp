// Any bytes as a real field: the full rules never crash and give a value, a null value or an
// error code of the report, and the field reader on a line of those bytes gives the same, with
// an error that the report can show.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "../tests/hklextract/scan/line_record_text.h"
#include "field_error_check.h"
#include "scan/field_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view field(reinterpret_cast<const char*>(data), size);
  const auto outcome = hkl::convert_real_field(field);
  hkl::LineRecord line = hkl::make_line_record(field);
  line.number = 7;
  double value = 0.5;
  hkl::FieldError error;
  const bool read = hkl::read_real_field(line, 1, line.length, value, error);
  if (read != (outcome.status != hkl::FieldStatus::kError)) std::abort();
  if (!read && (error.code != outcome.error || !fuzz::is_reportable(error, 7))) std::abort();
  return 0;
}
