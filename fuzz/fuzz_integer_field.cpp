// Any bytes as an integer field: the full rules never crash; the fast path of the matrix reader,
// wherever it accepts a field, gives exactly what the full rules give; and the field reader on a
// line of those bytes gives what the full rules give, with an error that the report can show.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "../tests/hklextract/scan/line_record_text.h"
#include "field_error_check.h"
#include "scan/field_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view field(reinterpret_cast<const char*>(data), size);
  const auto full = hkl::convert_integer_field(field);
  std::int32_t fast = 0;
  if (hkl::read_plain_integer(field, fast)) {
    if (full.status != hkl::FieldStatus::kValue || full.value != fast) std::abort();
  }
  hkl::LineRecord line = hkl::make_line_record(field);
  line.number = 7;
  constexpr std::int32_t kUntouched = -777777;
  std::int32_t value = kUntouched;
  hkl::FieldError error;
  const bool read = hkl::read_integer_field(line, 1, line.length, value, error);
  switch (full.status) {
    case hkl::FieldStatus::kValue:
      if (!read || value != full.value) std::abort();
      break;
    case hkl::FieldStatus::kNull:
      if (!read || value != kUntouched) std::abort();
      break;
    case hkl::FieldStatus::kError:
      if (read || value != kUntouched || error.code != full.error) std::abort();
      if (!fuzz::is_reportable(error, 7)) std::abort();
      break;
  }
  return 0;
}
