#pragma once
// The INT rows of the correlation matrix read in byte stretches of the one open file, each thread
// copying and parsing in its own core's caches and taking the next stretch none has taken (a busy
// core takes fewer). The rows count only when the stretches join up as one pass would have read
// them; anything else, and memory refused, sends the block back to the reading row by row.

#include <cstdint>
#include <vector>

#include "reflections/reflection.h"
#include "scan/field_reader.h"

namespace hkl {

class TopasScanner;

// Where the INT rows of the matrix begin, as the pass found them.
struct MatrixBlock {
  std::int64_t first_row_offset = 0;  // of the first INT row's first byte in the file
  std::int64_t first_row_line = 0;    // its line number
  std::int32_t first_row_number = 0;
  std::int64_t reflection_count = 0;
  std::int64_t column_count = 0;
};

// `stretches` of about equal bytes, by `threads` threads (this one among them).
struct StretchPlan {
  unsigned stretches = 1;
  unsigned threads = 1;
};

// For the bytes from the first INT row to the end: one stretch (row by row) up to 8 MB and on one
// processor; else up to four threads and stretches of at most 16 MB, as many for each thread.
StretchPlan matrix_stretch_plan(std::int64_t block_bytes);

enum class StretchedRead {
  kNotTried,  // one stretch: the block is read row by row, from the current line
  kAllRows,   // every band stored (zeros for the reflections after the last row)
  kGaveWay,   // every band zero again, and the scanner somewhere in the block
};

// The first stretch on this thread through the pass's scanner from the INT row `first_row`, the
// others as the threads take them; every thread has ended when it returns.
StretchedRead read_matrix_in_stretches(TopasScanner& scanner, LineRecord& first_row,
                                       const MatrixBlock& block,
                                       std::vector<CorrelationBand>& bands, StretchPlan plan);

}  // namespace hkl
