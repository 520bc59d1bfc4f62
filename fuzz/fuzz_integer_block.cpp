// Any 64 bytes as a block of sixteen four-character matrix fields: the block reader takes the
// block exactly when every field is one the full rules read as a plain integer, and then gives
// each field the value the full rules give.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "scan/field_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kFieldWidth = 4;
  constexpr std::size_t kBlockBytes = hkl::kPlainBlockFields * kFieldWidth;
  if (size < kBlockBytes) return 0;
  const char* fields = reinterpret_cast<const char*>(data);
  std::int32_t values[hkl::kPlainBlockFields];
  const bool taken = hkl::read_plain_integer4_block(fields, values);
  bool all_plain = true;
  for (std::size_t i = 0; i < hkl::kPlainBlockFields; ++i) {
    const std::string_view field(fields + i * kFieldWidth, kFieldWidth);
    std::int32_t single = 0;
    const bool plain = hkl::read_plain_integer(field, single);
    all_plain = all_plain && plain;
    if (plain) {
      const auto full = hkl::convert_integer_field(field);
      if (full.status != hkl::FieldStatus::kValue || full.value != single) std::abort();
      if (taken && values[i] != single) std::abort();
    }
  }
  if (taken != all_plain) std::abort();
  return 0;
}
