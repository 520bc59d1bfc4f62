// Any bytes as an integer field: the full rules never crash, and the fast path of the matrix
// reader, wherever it accepts a field, gives exactly what the full rules give.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "scan/field_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view field(reinterpret_cast<const char*>(data), size);
  const auto full = hkl::convert_integer_field(field);
  std::int32_t fast = 0;
  if (hkl::read_plain_integer(field, fast)) {
    if (full.status != hkl::FieldStatus::kValue || full.value != fast) std::abort();
  }
  return 0;
}
