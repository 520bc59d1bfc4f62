// The AVX2 path: eight fields to a 32-byte vector, two vectors to a block; built for AVX2 by each
// function's own attribute and run only where processor_has_avx2() found it.
#include "plain_columns.h"

#if HKL_COLUMNS_AVX2

#include <immintrin.h>

#define HKL_AVX2 __attribute__((target("avx2")))

namespace hkl {
namespace {

constexpr std::size_t kVectors = kPlainBlockFields * kColumnWidth / sizeof(__m256i);
constexpr int kLastByteOfField = static_cast<int>(0xFF000000u);

// 0xFF in every byte that may stand where it stands in a plain field: the SSE2 path's steps.
HKL_AVX2 inline __m256i good_bytes(__m256i bytes, __m256i minus) {
  const __m256i digit =
      _mm256_cmpgt_epi8(_mm256_set1_epi8(-118), _mm256_add_epi8(bytes, _mm256_set1_epi8(0x50)));
  const __m256i blank = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(' '));
  const __m256i digit_or_minus = _mm256_or_si256(digit, minus);
  const __m256i must_be_digit =
      _mm256_or_si256(_mm256_slli_epi32(digit_or_minus, 8), _mm256_set1_epi32(kLastByteOfField));
  return _mm256_andnot_si256(_mm256_andnot_si256(digit, must_be_digit),
                             _mm256_or_si256(digit_or_minus, blank));
}

// maddubs makes the digit pairs in one instruction; sign negates the fields whose "-" makes
// 1 - minus negative.
HKL_AVX2 inline __m256i values(__m256i bytes, __m256i minus) {
  const __m256i digits = _mm256_subs_epu8(bytes, _mm256_set1_epi8('0'));
  const __m256i pairs = _mm256_maddubs_epi16(digits, _mm256_set1_epi16(0x010A));  // 10, 1
  const __m256i magnitude = _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00010064));  // 100, 1
  return _mm256_sign_epi32(magnitude, _mm256_sub_epi32(_mm256_set1_epi32(1), minus));
}

HKL_AVX2 inline bool read_avx2_block(const char* fields, std::int32_t* out) {
  __m256i bytes[kVectors];
  __m256i minus[kVectors];
  __m256i good = _mm256_set1_epi8(-1);
  for (std::size_t v = 0; v < kVectors; ++v) {
    bytes[v] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(fields) + v);
    minus[v] = _mm256_cmpeq_epi8(bytes[v], _mm256_set1_epi8('-'));
    good = _mm256_and_si256(good, good_bytes(bytes[v], minus[v]));
  }
  if (_mm256_movemask_epi8(good) != -1) return false;
  for (std::size_t v = 0; v < kVectors; ++v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out) + v, values(bytes[v], minus[v]));
  }
  return true;
}

}  // namespace

bool processor_has_avx2() {
  __builtin_cpu_init();
  // Also false where the system does not save the AVX registers.
  return __builtin_cpu_supports("avx2");
}

HKL_AVX2 bool read_block_avx2(const char* fields, std::int32_t* out) {
  return read_avx2_block(fields, out);
}

// GCC and Clang inline only into a function built for at least the same instructions: the shared
// loop flattened into this one is built for AVX2, the block reader inlined into it.
HKL_AVX2 __attribute__((flatten)) std::size_t read_columns_avx2(const char* text, std::size_t count,
                                                                std::int32_t* out) {
  return read_columns_in_blocks<read_avx2_block>(text, count, out);
}

}  // namespace hkl

#undef HKL_AVX2

#endif
