// Any bytes as a real field: the full rules never crash and give a value, a null value or an
// error code of the report.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "scan/field_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view field(reinterpret_cast<const char*>(data), size);
  const auto outcome = hkl::convert_real_field(field);
  if (outcome.status == hkl::FieldStatus::kError && outcome.error != hkl::IoError::kEndOfFile &&
      outcome.error != hkl::IoError::kSyntax && outcome.error != hkl::IoError::kConversion) {
    std::abort();
  }
  return 0;
}
