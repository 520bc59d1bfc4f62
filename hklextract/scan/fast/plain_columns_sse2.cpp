// The SSE2 path: four fields to a 16-byte vector, four vectors to a block.
#include "plain_columns.h"

#if HKL_COLUMNS_SSE2

#include <emmintrin.h>

namespace hkl {
namespace {

constexpr std::size_t kVectors = kPlainBlockFields * kColumnWidth / sizeof(__m128i);
constexpr int kLastByteOfField = static_cast<int>(0xFF000000u);

// 0xFF in every byte that may stand where it stands in a plain field.
inline __m128i good_bytes(__m128i bytes) {
  // Digits are the bytes that land on -128 to -119 when 0x50 is added (SSE2 compares signed).
  const __m128i digit =
      _mm_cmplt_epi8(_mm_add_epi8(bytes, _mm_set1_epi8(0x50)), _mm_set1_epi8(-118));
  const __m128i minus = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('-'));
  const __m128i blank = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(' '));
  const __m128i digit_or_minus = _mm_or_si128(digit, minus);
  // The bytes after a digit or a "-", and the last byte of each field.
  const __m128i must_be_digit =
      _mm_or_si128(_mm_slli_epi32(digit_or_minus, 8), _mm_set1_epi32(kLastByteOfField));
  return _mm_andnot_si128(_mm_andnot_si128(digit, must_be_digit),
                          _mm_or_si128(digit_or_minus, blank));
}

// The value of each plain field.
inline __m128i values(__m128i bytes) {
  // Saturating: blanks and "-" give 0, digits their value.
  const __m128i digits = _mm_subs_epu8(bytes, _mm_set1_epi8('0'));
  // 10 d0 + d1 and 10 d2 + d3 in 16 bits, then both pairs at once, weighted -100 and -1.
  const __m128i tens = _mm_and_si128(digits, _mm_set1_epi16(0x00FF));
  const __m128i ones = _mm_srli_epi16(digits, 8);
  const __m128i pairs = _mm_add_epi16(_mm_mullo_epi16(tens, _mm_set1_epi16(10)), ones);
  const __m128i negated = _mm_madd_epi16(pairs, _mm_set1_epi32(-100));  // words -100, -1
  // All ones in a field without "-": (x ^ -1) - (-1) is -x there, and x stays in the others.
  const __m128i positive =
      _mm_cmpeq_epi32(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('-')), _mm_setzero_si128());
  return _mm_sub_epi32(_mm_xor_si128(negated, positive), positive);
}

// Inlined into the run reader: not inlined, it loads its constants anew for every block.
inline bool read_sse2_block(const char* fields, std::int32_t* out) {
  __m128i bytes[kVectors];
  __m128i good = _mm_set1_epi8(-1);
  for (std::size_t v = 0; v < kVectors; ++v) {
    bytes[v] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(fields) + v);
    good = _mm_and_si128(good, good_bytes(bytes[v]));
  }
  if (_mm_movemask_epi8(good) != 0xFFFF) return false;
  for (std::size_t v = 0; v < kVectors; ++v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out) + v, values(bytes[v]));
  }
  return true;
}

}  // namespace

bool read_block_sse2(const char* fields, std::int32_t* out) { return read_sse2_block(fields, out); }

std::size_t read_columns_sse2(const char* text, std::size_t count, std::int32_t* out) {
  return read_columns_in_blocks<read_sse2_block>(text, count, out);
}

}  // namespace hkl

#endif
