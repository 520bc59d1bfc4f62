// Any bytes as a run of four-character matrix fields: every column path that the processor runs
// reads the run to the same field as the one-field fast path, exactly when the full rules read
// each field as a plain integer, with every value the full rules give; and none writes past the
// run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "scan/fast/plain_columns.h"
#include "scan/field_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kFieldWidth = hkl::kColumnWidth;
  constexpr std::int32_t kUntouched = -777777;
  const std::size_t count = size / kFieldWidth;
  // The run in a block of exactly its size, so that AddressSanitizer sees a read past it.
  const std::vector<char> fields(data, data + count * kFieldWidth);

  // The one-field fast path up to its first refusal, each field checked against the full rules.
  std::size_t plain_run = count;
  std::vector<std::int32_t> expected(count + 1, kUntouched);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view field(fields.data() + i * kFieldWidth, kFieldWidth);
    std::int32_t value = 0;
    if (!hkl::read_plain_integer(field, value)) {
      plain_run = i;
      break;
    }
    const auto full = hkl::convert_integer_field(field);
    if (full.status != hkl::FieldStatus::kValue || full.value != value) std::abort();
    expected[i] = value;
  }

  using Reader = std::size_t (*)(const char*, std::size_t, std::int32_t*);
  std::vector<Reader> readers{hkl::read_columns_portable};
#if HKL_COLUMNS_SSE2
  readers.push_back(hkl::read_columns_sse2);
#endif
#if HKL_COLUMNS_AVX2
  if (hkl::processor_has_avx2()) readers.push_back(hkl::read_columns_avx2);
#endif
  for (const Reader reader : readers) {
    std::vector<std::int32_t> out(count + 1, kUntouched);
    if (reader(fields.data(), count, out.data()) != plain_run || out != expected) std::abort();
  }
  return 0;
}
