#pragma once
// The readers of plain columns, and which of them a run uses. Only the fast room
// itself and the tests of the paths include this.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "plain_columns.h"

// SSE2 belongs to every x86-64 processor.
#if defined(__SSE2__) || defined(_M_X64)
#define HKL_COLUMNS_SSE2 1
#else
#define HKL_COLUMNS_SSE2 0
#endif

// AVX2, which most x86-64 processors of the last ten years have, through GCC's and Clang's
// per-function target attribute and their processor check; taken only when the processor
// running the program has it.
#if defined(__x86_64__) && defined(__GNUC__)
#define HKL_COLUMNS_AVX2 1
#else
#define HKL_COLUMNS_AVX2 0
#endif

namespace hkl {

// The vector path tests every byte of a block at once, four bytes to a field, the field's first
// character in the lowest byte of its 32-bit lane. A field is plain when each of its bytes is a
// digit, a blank or "-", when the byte after a digit or a "-" is a digit, and when its last
// byte is a digit: read_plain_integer4_word's rule (a run of blanks, perhaps ending in "-", then
// digits to the field's end) said byte by byte. Its value: the digits, blanks and "-" counting
// 0, weighted 1000, 100, 10 and 1, negated when the field holds a "-".

// The fields one at a time through read_plain_integer4_word, up to the first that is not
// plain: both paths read so a run too short for their blocks, and a block that is not plain.
std::size_t read_plain_fields_one_by_one(const char* text, std::size_t count, std::int32_t* out);

// One block of kPlainBlockFields fields: true, with their values stored, when every one is
// plain; false, with nothing stored, otherwise. Each path reads its runs block by block so.
bool read_block_portable(const char* fields, std::int32_t* out);
std::size_t read_columns_portable(const char* text, std::size_t count, std::int32_t* out);
#if HKL_COLUMNS_SSE2
bool read_block_sse2(const char* fields, std::int32_t* out);
std::size_t read_columns_sse2(const char* text, std::size_t count, std::int32_t* out);
#endif
#if HKL_COLUMNS_AVX2
// True when the processor running the program has AVX2, and the system saves its registers.
bool processor_has_avx2();
bool read_block_avx2(const char* fields, std::int32_t* out);
std::size_t read_columns_avx2(const char* text, std::size_t count, std::int32_t* out);
#endif

// The run reader that read_plain_columns goes through, by the name of its path ("avx2",
// "sse2" or "portable"): the widest that the build holds and the processor runs.
std::string_view column_path_in_use();

}  // namespace hkl
