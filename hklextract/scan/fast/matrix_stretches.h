#pragma once
// The INT rows of the correlation matrix read in byte stretches of the file, one thread to a
// stretch, each thread reading its stretch through its own opening of the file.
//
// Why it exists, measured with hyperfine on the 15-core AMD EPYC (Zen 3) of the benchmark, files
// in the page cache: on one thread the system's copy of the file into the read buffer costs as
// much as `cat` does, and the parse of the columns comes on top, so a run took 2.2 times one
// `cat` at N = 5000 (41 ms against 19 ms) and 1.9 times at N = 10000 (116 ms against 61 ms).
// Each stretch reader copies into and parses from its own core's caches, so copy and parse are
// shared out: with three stretches 24 ms at N = 5000 and 55 ms at N = 10000. A fourth gains
// 2 ms at N = 5000 and nothing at N = 10000, six or eight no more; each reader costs its 256 KiB
// buffer and a row of columns, about 0.3 MiB of resident memory, and with four the peak at
// N = 20000 came up to 5.8 MiB (with three: 5.3 MiB, against 4.6 MiB on one thread). One thread
// reading for another that parses does not pay: the bytes then cross between the cores, and
// both slow down.
//
// Only the plain block is read so. Each stretch reader takes the rows whose lines start in its
// stretch, and stops at the first line that is no INT row (is_intensity_row), at the first
// thing that is not plain (a field that the full rules give no value for, a null field, a row
// number out of sequence, a row beyond the last reflection, a line too long for its buffer, a
// read failure, the end of the file, running out of memory). The rows count as read only when the stretches join up as one
// pass would have read them: the rows numbered one after the other, from the first INT row to a
// line that is no INT row. Anything else sends the block back to the driver's own reading, row by
// row, which gives every report and warning; so the two ways of reading cannot differ.

#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "reflections/correlation_band.h"
#include "scan/line_record.h"

namespace hkl {

// Where the INT rows of the matrix begin, as the driver found them.
struct MatrixBlockStart {
  std::string_view open_name;         // the TOPAS output file's name for opening
  std::FILE* held_file = nullptr;     // the pass's own opening of it
  std::int64_t first_row_offset = 0;  // of the first INT row's first byte in the file
  std::int32_t first_row_number = 0;
  std::int64_t reflection_count = 0;
};

// How many stretches a block of `block_bytes` (from the first INT row to the file's end) is cut
// into: 1, read row by row, for a block of 8 MB or less, where threads gain nothing; else up to
// three, one per processor. The environment variable HKLEXTRACT_MATRIX_WORKERS sets the number
// at any size (to test and to compare: 1 reads row by row).
unsigned matrix_stretch_count(std::int64_t block_bytes);

// Reads the INT rows from the first one on in stretches and stores band s-1 for every row s:
// true when the block is plain and every band is stored (zeros for the reflections after the
// last row); false, with every band zero again, when the block is read row by row instead.
// Every thread has ended when it returns.
bool read_matrix_in_stretches(const MatrixBlockStart& start, const LineRecord& first_row,
                              std::vector<CorrelationBand>& bands);

}  // namespace hkl
