#pragma once
// The readers of plain columns, and which a run uses; for the fast room and its tests only.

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

// AVX2 through the per-function target attribute, taken only where the processor has it.
#if defined(__x86_64__) && defined(__GNUC__)
#define HKL_COLUMNS_AVX2 1
#else
#define HKL_COLUMNS_AVX2 0
#endif

namespace hkl {

// The vector paths test every byte of a block at once, a field's first character in the lowest
// byte of its lane: read_plain_integer4_word's rule said byte by byte.

// One by one up to the first field that is not plain: a run too short for a block, and a block
// that is not plain.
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

// "avx2", "sse2" or "portable": the widest that the build holds and the processor runs.
std::string_view column_path_in_use();

}  // namespace hkl
