/*
 * Turns runs of fixed-width integer columns into 32-bit values, through a reader picked to suit
 * the build and the processor. The first request settles the choice, and later ones go through the
 * stored function pointer. Beside that choice stand the portable block reader, which takes a block
 * whole or not at all, and the reader that goes field by field.
 */
#include "plain_columns.h"

#include "scan/field_reader.h"
#include "test_seams.h"

namespace hkl {

// The branch-free word reader and one check per block: a loop that compilers make vector code.
bool read_block_portable(const char* fields, std::int32_t* out) {
  std::int32_t values[kPlainBlockFields];
  std::uint32_t all_plain = 1;
  for (std::size_t i = 0; i < kPlainBlockFields; ++i) {
    const bool plain = read_plain_integer4_word(field_word(fields + kColumnWidth * i), values[i]);
    all_plain &= static_cast<std::uint32_t>(plain);
  }
  // The values wait in a local array until the whole block has passed, so a refused block leaves
  // `out` untouched.
  if (all_plain == 0) return false;
  for (std::size_t i = 0; i < kPlainBlockFields; ++i) out[i] = values[i];
  return true;
}

std::size_t read_plain_fields_one_by_one(const char* text, std::size_t count, std::int32_t* out) {
  for (std::size_t j = 0; j < count; ++j) {
    std::int32_t value = 0;
    // The index of the refused field is also the number of values stored: with field 3 not plain,
    // out[0] to out[2] are set and 3 is returned.
    if (!read_plain_integer4_word(field_word(text + kColumnWidth * j), value)) return j;
    out[j] = value;
  }
  return count;
}

namespace {

struct ColumnPath {
  std::string_view name;
  std::size_t (*reader)(const char* text, std::size_t count, std::int32_t* out);
};

// Chosen once per run, by the processor alone.
ColumnPath widest_path() {
#if HKL_TEST_SEAMS
  if (test_seams::portable_columns()) return {"portable", read_columns_portable};
#endif
#if HKL_COLUMNS_AVX2
  if (processor_has_avx2()) return {"avx2", read_columns_avx2};
#endif
#if HKL_COLUMNS_SSE2
  return {"sse2", read_columns_sse2};
#else
  return {"portable", read_columns_portable};
#endif
}

const ColumnPath& path_in_use() {
  // A local static is initialized once even when several threads arrive together.
  static const ColumnPath path = widest_path();
  return path;
}

}  // namespace

std::size_t read_columns_portable(const char* text, std::size_t count, std::int32_t* out) {
  return read_columns_in_blocks<read_block_portable>(text, count, out);
}

std::string_view column_path_in_use() { return path_in_use().name; }

std::size_t read_plain_columns(const char* text, std::size_t count, std::int32_t* out) {
  return path_in_use().reader(text, count, out);
}

}  // namespace hkl
