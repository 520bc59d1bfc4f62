#include "plain_columns.h"

#include <cstdlib>

#include "column_paths.h"
#include "scan/field_rules.h"

namespace hkl {
namespace {

constexpr std::size_t kFieldWidth = 4;

bool processor_runs(ColumnPath path) {
  switch (path) {
    case ColumnPath::kPortable:
      return true;
    case ColumnPath::kSse2:
      return HKL_COLUMNS_SSE2 != 0;
    case ColumnPath::kAvx2:
#if HKL_COLUMNS_AVX2
      // Also false where the system does not save the AVX registers.
      return __builtin_cpu_supports("avx2");
#else
      return false;
#endif
  }
  return false;
}

ColumnPath widest_path() {
  ColumnPath widest = ColumnPath::kPortable;
  for (const ColumnPath path : kColumnPaths) {
    if (processor_runs(path)) widest = path;
  }
  return widest;
}

}  // namespace

// The words through the branch-free word reader and one check for the block: a loop that GCC
// and Clang turn into vector code of the compiler's own choosing.
bool read_block_portable(const char* fields, std::int32_t* out) {
  std::int32_t values[kPlainBlockFields];
  std::uint32_t all_plain = 1;
  for (std::size_t i = 0; i < kPlainBlockFields; ++i) {
    const bool plain = read_plain_integer4_word(field_word(fields + kFieldWidth * i), values[i]);
    all_plain &= static_cast<std::uint32_t>(plain);
  }
  if (all_plain == 0) return false;
  for (std::size_t i = 0; i < kPlainBlockFields; ++i) out[i] = values[i];
  return true;
}

std::size_t read_plain_fields_one_by_one(const char* text, std::size_t count, std::int32_t* out) {
  for (std::size_t j = 0; j < count; ++j) {
    std::int32_t value = 0;
    if (!read_plain_integer4_word(field_word(text + kFieldWidth * j), value)) return j;
    out[j] = value;
  }
  return count;
}

std::size_t read_columns_portable(const char* text, std::size_t count, std::int32_t* out) {
  std::size_t j = 0;
  for (; j + kPlainBlockFields <= count; j += kPlainBlockFields) {
    if (!read_block_portable(text + kFieldWidth * j, out + j)) break;
  }
  return j + read_plain_fields_one_by_one(text + kFieldWidth * j, count - j, out + j);
}

std::string_view column_path_name(ColumnPath path) {
  switch (path) {
    case ColumnPath::kPortable:
      return "portable";
    case ColumnPath::kSse2:
      return "sse2";
    case ColumnPath::kAvx2:
      return "avx2";
  }
  return "";
}

namespace {

// The two readers of a path as this build holds them; both nullptr where it has not got it.
struct PathReaders {
  PlainBlockReader block = nullptr;
  PlainColumnReader columns = nullptr;
};

PathReaders readers_in_build(ColumnPath path) {
  switch (path) {
    case ColumnPath::kPortable:
      return {read_block_portable, read_columns_portable};
    case ColumnPath::kSse2:
#if HKL_COLUMNS_SSE2
      return {read_block_sse2, read_columns_sse2};
#else
      return {};
#endif
    case ColumnPath::kAvx2:
#if HKL_COLUMNS_AVX2
      return {read_block_avx2, read_columns_avx2};
#else
      return {};
#endif
  }
  return {};
}

}  // namespace

PlainBlockReader plain_block_reader(ColumnPath path) {
  return processor_runs(path) ? readers_in_build(path).block : nullptr;
}

PlainColumnReader plain_column_reader(ColumnPath path) {
  return processor_runs(path) ? readers_in_build(path).columns : nullptr;
}

ColumnPath chosen_column_path() {
  static const ColumnPath chosen = [] {
    const ColumnPath widest = widest_path();
    const char* const requested = std::getenv("HKLEXTRACT_COLUMN_PATH");
    if (requested == nullptr) return widest;
    for (const ColumnPath path : kColumnPaths) {
      if (path <= widest && column_path_name(path) == requested) return path;
    }
    return widest;
  }();
  return chosen;
}

std::size_t read_plain_columns(const char* text, std::size_t count, std::int32_t* out) {
  static const PlainColumnReader reader = plain_column_reader(chosen_column_path());
  return reader(text, count, out);
}

}  // namespace hkl
