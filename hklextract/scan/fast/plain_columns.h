#pragma once
// The fast path of the matrix reader: runs of plain four-character columns, sixteen at a time
// with one check for the sixteen, in vector instructions where the processor has them.
//
// Why it exists, measured with callgrind and hyperfine on the 15-core AMD EPYC (Zen 3) of the
// benchmark, N = 5000 (100.7 MB, 25 million columns), files in the page cache: the columns are
// nearly all of a run's own work. One column at a time through read_plain_integer4_word costs
// about 15 instructions and the run takes 4.9 times one `cat` of the file; sixteen columns at a
// time in SSE2 cost about 6 instructions a column, in AVX2 about 2.6. README's Performance
// section has the figures of whole runs.
//
// Every path gives exactly what read_plain_integer4_word gives, field for field: the paths
// differ only in how many fields they look at per instruction.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace hkl {

// The ways of reading plain columns, narrowest first.
enum class ColumnPath { kPortable, kSse2, kAvx2 };

inline constexpr ColumnPath kColumnPaths[] = {ColumnPath::kPortable, ColumnPath::kSse2,
                                              ColumnPath::kAvx2};

// The name of a path, as HKLEXTRACT_COLUMN_PATH takes it: "portable", "sse2", "avx2".
std::string_view column_path_name(ColumnPath path);

// How many fields each path checks at once; fewer fields at the end of a run than that are
// read one by one, and so is a block that holds a field that is not plain.
inline constexpr std::size_t kPlainBlockFields = 16;

// Reads the four-character fields at text, text + 4, ... into out[0], out[1], ... while they are
// plain (blanks, an optional "-" and digits to the field's end: read_plain_integer4_word), at
// most `count` of them, and returns how many it read. When that is fewer than `count`, the
// next field is not plain and out[] from it on is left as it was. Reads no byte outside the
// `count` fields.
using PlainColumnReader = std::size_t (*)(const char* text, std::size_t count, std::int32_t* out);

// The reader of a path, or nullptr when this build or this processor does not have it.
PlainColumnReader plain_column_reader(ColumnPath path);

// The widest path that this build and this processor run, or a narrower one when the
// environment variable HKLEXTRACT_COLUMN_PATH names it (to test and to compare the paths; a
// name that is not a narrower path is ignored); chosen once per run.
ColumnPath chosen_column_path();

// Reads plain columns through the chosen path.
std::size_t read_plain_columns(const char* text, std::size_t count, std::int32_t* out);

}  // namespace hkl
