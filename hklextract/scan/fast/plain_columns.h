#pragma once
// The fast path of the matrix reader, nearly all of a run's own work: plain four-character columns
// sixteen at a time, in AVX2, SSE2 or portable code, each as read_plain_integer4_word reads it.

#include <cstddef>
#include <cstdint>
#include <string_view>

// SSE2 belongs to every x86-64 processor.
#if defined(__SSE2__) || defined(_M_X64)
#define HKL_COLUMNS_SSE2 1
#else
#define HKL_COLUMNS_SSE2 0
#endif

// AVX2 through the per-function target attribute, taken only where the processor has it.
#if defined(__x86_64__) && defined(__GNUC__)
#define HKL_COLUMNS_AVX2 1
#else
#define HKL_COLUMNS_AVX2 0
#endif

namespace hkl {

inline constexpr int kColumnWidth = 4;

// Fewer fields at a run's end, and a block with a field that is not plain, go one by one.
inline constexpr std::size_t kPlainBlockFields = 16;

// The plain fields at text, text + 4, ... into out[0], out[1], ..., at most `count`, up to the
// first that is not plain; how many. Reads no byte past the `count` fields.
std::size_t read_plain_columns(const char* text, std::size_t count, std::int32_t* out);

// "avx2", "sse2" or "portable": the widest that the build holds and the processor runs.
std::string_view column_path_in_use();

// The paths, for the fast room and its tests. The vector paths test every byte of a block at
// once, a field's first character in the lowest byte of its lane.
std::size_t read_plain_fields_one_by_one(const char* text, std::size_t count, std::int32_t* out);
// kPlainBlockFields fields: true, their values stored, when all are plain; else nothing stored.
bool read_block_portable(const char* fields, std::int32_t* out);
std::size_t read_columns_portable(const char* text, std::size_t count, std::int32_t* out);
#if HKL_COLUMNS_SSE2
bool read_block_sse2(const char* fields, std::int32_t* out);
std::size_t read_columns_sse2(const char* text, std::size_t count, std::int32_t* out);
#endif
#if HKL_COLUMNS_AVX2
// True when the processor has AVX2 and the system saves its registers.
bool processor_has_avx2();
bool read_block_avx2(const char* fields, std::int32_t* out);
std::size_t read_columns_avx2(const char* text, std::size_t count, std::int32_t* out);
#endif

// The run loop of every path: blocks while all their fields are plain, then the block that ends
// with the last fields, then one by one; read_block must inline into each path's run reader.
template <bool (*read_block)(const char* fields, std::int32_t* out)>
inline std::size_t read_columns_in_blocks(const char* text, std::size_t count, std::int32_t* out) {
  std::size_t j = 0;
  while (j + kPlainBlockFields <= count && read_block(text + kColumnWidth * j, out + j)) {
    j += kPlainBlockFields;
  }
  // The block that ends with the last fields reads fields before them again, to the same values.
  const bool tail = j < count && j + kPlainBlockFields > count && j >= kPlainBlockFields;
  const std::size_t last = count - kPlainBlockFields;
  if (tail && read_block(text + kColumnWidth * last, out + last)) return count;
  return j + read_plain_fields_one_by_one(text + kColumnWidth * j, count - j, out + j);
}

}  // namespace hkl
