#pragma once
// The fast path of the matrix reader: runs of plain four-character columns, sixteen at a time
// with one check for the sixteen: in AVX2 instructions on x86-64 processors that have them, in
// SSE2 on the others, and in portable code elsewhere. The columns are nearly all of a run's own
// work; README's Performance section has the measured figures.
//
// Every path gives exactly what read_plain_integer4_word gives, field for field: they differ
// only in how many fields they look at per instruction.

#include <cstddef>
#include <cstdint>

namespace hkl {

// A matrix column, and so each field that the fast path reads, is four characters wide.
inline constexpr int kColumnWidth = 4;

// How many fields each path checks at once; fewer fields at the end of a run than that are
// read one by one, and so is a block that holds a field that is not plain.
inline constexpr std::size_t kPlainBlockFields = 16;

// Reads the four-character fields at text, text + 4, ... into out[0], out[1], ... while they are
// plain (blanks, an optional "-" and digits to the field's end: read_plain_integer4_word), at
// most `count` of them, and returns how many it read. When that is fewer than `count`, the
// next field is not plain and out[] from it on is left as it was. Reads no byte outside the
// `count` fields. The path is the widest that the build holds and the processor runs,
// chosen at the first call.
std::size_t read_plain_columns(const char* text, std::size_t count, std::int32_t* out);

}  // namespace hkl
