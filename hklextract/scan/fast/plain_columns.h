#pragma once
// The fast path of the matrix reader, nearly all of a run's own work: plain four-character
// columns sixteen at a time, in AVX2, SSE2 or portable code, each exactly as
// read_plain_integer4_word reads them.

#include <cstddef>
#include <cstdint>

namespace hkl {

inline constexpr int kColumnWidth = 4;

// Fewer fields at a run's end, and a block with a field that is not plain, go one by one.
inline constexpr std::size_t kPlainBlockFields = 16;

// The plain fields at text, text + 4, ... into out[0], out[1], ..., at most `count`, up to the
// first that is not plain; how many. Reads no byte past the `count` fields.
std::size_t read_plain_columns(const char* text, std::size_t count, std::int32_t* out);

}  // namespace hkl
