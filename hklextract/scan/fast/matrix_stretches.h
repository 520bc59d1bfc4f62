#pragma once
// The INT rows of the correlation matrix read in byte stretches of the file on several threads,
// each thread taking the next stretch that none has taken yet, every stretch through a scanner
// of the one open file at its own offset.
//
// Why it exists: on one thread the system's copy of the file into the read buffer costs as much
// as `cat` does, and the parse of the columns comes on top; each stretch reader copies into and
// parses from its own core's caches, so that copy and parse are shared out (README, Performance).
// The stretches outnumber the threads on large blocks: a thread on a core that another program
// holds, or on a slower core, takes fewer of them, and the others do not wait for it.
//
// Only the plain block is read so. Each stretch reader takes the rows whose lines start in its
// stretch, and stops at the first line that is no INT row (is_intensity_row), at the first
// thing that is not plain (a field that the full rules give no value for, a null field, a row
// label out of sequence, a row beyond the last reflection, a read failure, the end of the file,
// a row longer than the room set aside for it). Memory that the stretches cannot have means
// fewer threads, or the block read row by row: never the end of the run. The rows count as read only when the stretches join up as one pass
// would have read them: the rows labelled one after the other, from the first INT row to a line
// that is no INT row. Anything else sends the block back to the pass's own reading, row by row,
// which gives every report and warning; so the two ways of reading cannot differ.

#include <cstdint>
#include <vector>

#include "reflections/correlation_band.h"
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

// How a block is read: in `stretches` stretches of about equal bytes, by `threads` threads (this
// one among them).
struct StretchPlan {
  unsigned stretches = 1;
  unsigned threads = 1;
};

// The plan for a block of `block_bytes` (from the first INT row to the file's end): one stretch,
// read row by row, for a block of 8 MB or less, where threads gain nothing, and on a single
// processor; else one thread more than the processors this process may run on, up to four,
// and stretches of at most 16 MB, the same number for each thread.
StretchPlan matrix_stretch_plan(std::int64_t block_bytes);

enum class StretchedRead {
  kNotTried,  // one stretch: the block is read row by row, from the current line
  kAllRows,   // every band stored (zeros for the reflections after the last row)
  kGaveWay,   // every band zero again, and the scanner somewhere in the block
};

// Reads the INT rows as `plan` says: the first stretch on this thread through the pass's
// scanner, which holds the first INT row as `first_row`; the others as the threads take them.
// Every thread has ended when it returns.
StretchedRead read_matrix_in_stretches(TopasScanner& scanner, LineRecord& first_row,
                                       const MatrixBlock& block,
                                       std::vector<CorrelationBand>& bands, StretchPlan plan);

// The same with the plan of the block's size.
StretchedRead read_matrix_in_stretches(TopasScanner& scanner, LineRecord& first_row,
                                       const MatrixBlock& block,
                                       std::vector<CorrelationBand>& bands);

}  // namespace hkl
