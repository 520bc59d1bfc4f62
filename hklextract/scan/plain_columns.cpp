#include "plain_columns.h"

#include <cstdlib>

#include "field_rules.h"

// SSE2 belongs to every x86-64 processor; AVX2 is compiled in beside it where the compiler can
// build single functions for it (GCC and Clang), and used only when the processor has it.
#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define HKL_COLUMNS_SSE2 1
#include <emmintrin.h>
#else
#define HKL_COLUMNS_SSE2 0
#endif
#if HKL_COLUMNS_SSE2 && (defined(__GNUC__) || defined(__clang__)) && !defined(_MSC_VER)
#define HKL_COLUMNS_AVX2 1
#include <immintrin.h>
#else
#define HKL_COLUMNS_AVX2 0
#endif

namespace hkl {
namespace {

constexpr std::size_t kFieldWidth = 4;

// One field at a time, up to the first that is not plain: the tail of a run, shorter than a
// block, and a block that holds a field that is not plain.
std::size_t read_fields_one_by_one(const char* text, std::size_t count, std::int32_t* out) {
  for (std::size_t j = 0; j < count; ++j) {
    std::int32_t value = 0;
    if (!read_plain_integer4_word(field_word(text + kFieldWidth * j), value)) return j;
    out[j] = value;
  }
  return count;
}

// Portable: sixteen words through the branch-free word reader and one check for the block, a
// loop that GCC and Clang turn into vector code of the compiler's own choosing.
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

std::size_t read_columns_portable(const char* text, std::size_t count, std::int32_t* out) {
  std::size_t j = 0;
  for (; j + kPlainBlockFields <= count; j += kPlainBlockFields) {
    if (!read_block_portable(text + kFieldWidth * j, out + j)) break;
  }
  return j + read_fields_one_by_one(text + kFieldWidth * j, count - j, out + j);
}

// The vector paths work on every byte at once, with masks of 0xFF (true) or 0 per byte, and
// four bytes to a field, the field's first character in the lowest byte of its 32-bit lane:
//   a field is plain when each of its bytes is a digit, a blank or "-", when a digit or "-" is
//   always followed by a digit within the field, and when its last byte is a digit.
// That is the word reader's rule (a run of blanks, perhaps ending in "-", then digits to the
// field's end) said per byte. Its value: the digits, with blanks and "-" counting 0, weighted
// 1000, 100, 10, 1, negated when the field holds a "-".

#if HKL_COLUMNS_SSE2

constexpr int kLastByteOfField = static_cast<int>(0xFF000000u);

// 0xFF in every byte of a lane that holds a plain field.
inline __m128i plain_lanes_sse2(__m128i bytes) {
  // Digits are the bytes that land on -128 to -119 when 0x50 is added (SSE2 compares signed).
  const __m128i digit =
      _mm_cmplt_epi8(_mm_add_epi8(bytes, _mm_set1_epi8(0x50)), _mm_set1_epi8(-118));
  const __m128i minus = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('-'));
  const __m128i blank = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(' '));
  const __m128i digit_or_minus = _mm_or_si128(digit, minus);
  // Whether the next byte of the field is a digit; the last byte is taken as followed by one.
  const __m128i digit_next =
      _mm_or_si128(_mm_srli_epi32(digit, 8), _mm_set1_epi32(kLastByteOfField));
  const __m128i misplaced = _mm_or_si128(_mm_andnot_si128(digit_next, digit_or_minus),
                                         _mm_andnot_si128(digit, _mm_set1_epi32(kLastByteOfField)));
  const __m128i good_byte = _mm_andnot_si128(misplaced, _mm_or_si128(digit_or_minus, blank));
  // A lane is plain when all four of its bytes are good.
  return _mm_cmpeq_epi32(good_byte, _mm_set1_epi32(-1));
}

inline __m128i values_sse2(__m128i bytes) {
  // Saturating: blanks and "-" give 0, digits their value.
  const __m128i digits = _mm_subs_epu8(bytes, _mm_set1_epi8('0'));
  // 10 d0 + d1 and 10 d2 + d3 in 16 bits, then both pairs at once, weighted -100 and -1.
  const __m128i tens = _mm_and_si128(digits, _mm_set1_epi16(0x00FF));
  const __m128i ones = _mm_srli_epi16(digits, 8);
  const __m128i pairs = _mm_add_epi16(_mm_mullo_epi16(tens, _mm_set1_epi16(10)), ones);
  const __m128i negated = _mm_madd_epi16(pairs, _mm_set1_epi32(-100));  // words -100, -1
  // All ones in a lane without "-": (x ^ -1) - (-1) is -x there, and x stays in the others.
  const __m128i positive =
      _mm_cmpeq_epi32(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('-')), _mm_setzero_si128());
  return _mm_sub_epi32(_mm_xor_si128(negated, positive), positive);
}

bool read_block_sse2(const char* fields, std::int32_t* out) {
  constexpr std::size_t kVectors = kPlainBlockFields * kFieldWidth / sizeof(__m128i);
  __m128i bytes[kVectors];
  __m128i plain = _mm_set1_epi32(-1);
  for (std::size_t v = 0; v < kVectors; ++v) {
    bytes[v] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(fields) + v);
    plain = _mm_and_si128(plain, plain_lanes_sse2(bytes[v]));
  }
  if (_mm_movemask_epi8(plain) != 0xFFFF) return false;
  for (std::size_t v = 0; v < kVectors; ++v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out) + v, values_sse2(bytes[v]));
  }
  return true;
}

std::size_t read_columns_sse2(const char* text, std::size_t count, std::int32_t* out) {
  std::size_t j = 0;
  for (; j + kPlainBlockFields <= count; j += kPlainBlockFields) {
    if (!read_block_sse2(text + kFieldWidth * j, out + j)) break;
  }
  return j + read_fields_one_by_one(text + kFieldWidth * j, count - j, out + j);
}

#endif

#if HKL_COLUMNS_AVX2

// The SSE2 steps on 32 bytes at once; maddubs makes the digit pairs in one instruction.
#define HKL_AVX2 __attribute__((target("avx2")))

HKL_AVX2 inline __m256i plain_lanes_avx2(__m256i bytes) {
  const __m256i digit =
      _mm256_cmpgt_epi8(_mm256_set1_epi8(-118), _mm256_add_epi8(bytes, _mm256_set1_epi8(0x50)));
  const __m256i minus = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('-'));
  const __m256i blank = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(' '));
  const __m256i digit_or_minus = _mm256_or_si256(digit, minus);
  const __m256i last = _mm256_set1_epi32(kLastByteOfField);
  const __m256i digit_next = _mm256_or_si256(_mm256_srli_epi32(digit, 8), last);
  const __m256i misplaced = _mm256_or_si256(_mm256_andnot_si256(digit_next, digit_or_minus),
                                            _mm256_andnot_si256(digit, last));
  const __m256i good_byte = _mm256_andnot_si256(misplaced, _mm256_or_si256(digit_or_minus, blank));
  return _mm256_cmpeq_epi32(good_byte, _mm256_set1_epi32(-1));
}

HKL_AVX2 inline __m256i values_avx2(__m256i bytes) {
  const __m256i digits = _mm256_subs_epu8(bytes, _mm256_set1_epi8('0'));
  const __m256i pairs = _mm256_maddubs_epi16(digits, _mm256_set1_epi16(0x010A));  // bytes 10, 1
  const __m256i negated = _mm256_madd_epi16(pairs, _mm256_set1_epi32(-100));
  const __m256i positive = _mm256_cmpeq_epi32(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('-')),
                                              _mm256_setzero_si256());
  return _mm256_sub_epi32(_mm256_xor_si256(negated, positive), positive);
}

HKL_AVX2 std::size_t read_columns_avx2(const char* text, std::size_t count, std::int32_t* out) {
  constexpr std::size_t kBlockBytes = kPlainBlockFields * kFieldWidth;
  std::size_t j = 0;
  for (; j + kPlainBlockFields <= count; j += kPlainBlockFields) {
    const char* const fields = text + kFieldWidth * j;
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(fields));
    const __m256i high =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(fields + kBlockBytes / 2));
    const __m256i plain = _mm256_and_si256(plain_lanes_avx2(low), plain_lanes_avx2(high));
    if (_mm256_movemask_epi8(plain) != -1) break;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j), values_avx2(low));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j) + 1, values_avx2(high));
  }
  return j + read_fields_one_by_one(text + kFieldWidth * j, count - j, out + j);
}

#undef HKL_AVX2

#endif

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

PlainColumnReader plain_column_reader(ColumnPath path) {
  if (!processor_runs(path)) return nullptr;
  switch (path) {
    case ColumnPath::kPortable:
      return read_columns_portable;
    case ColumnPath::kSse2:
#if HKL_COLUMNS_SSE2
      return read_columns_sse2;
#else
      break;
#endif
    case ColumnPath::kAvx2:
#if HKL_COLUMNS_AVX2
      return read_columns_avx2;
#else
      break;
#endif
  }
  return nullptr;
}

ColumnPath chosen_column_path() {
  static const ColumnPath chosen = [] {
    const ColumnPath widest = widest_path();
    const char* const requested = std::getenv("HKLEXTRACT_COLUMN_PATH");
    if (requested == nullptr) return widest;
    // Only a narrower path than the processor's widest can be asked for.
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
