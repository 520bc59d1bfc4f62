#pragma once
// Reading the TOPAS output file one pass at a time, and the keyword tests of the passes.

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "line_record.h"

namespace hkl {

inline constexpr int kTopasFileChannel = 10;

// Bytes read from the file at a time, always to a page boundary of the read buffer.
inline constexpr std::size_t kReadChunk = std::size_t{1} << 17;

// The read buffer: it fills chunk after chunk; when it is full, the line not yet finished moves
// to its start, to end on a page boundary, and reading goes on after it. So a line lies whole
// in the buffer and is handed on where it lies, unless it leaves no room for a chunk beside it;
// such a line is gathered in the LineRecord instead. 384 KiB stay in the 512 KiB second-level
// cache of the benchmark's processor, and the moves copy about half a line per buffer: 3 % of
// the file for the 20 KB rows of N = 5000, 12 % for the 80 KB rows of N = 20000.
inline constexpr std::size_t kReadBufferSize = 3 * kReadChunk;

// Where the buffer starts: on a page boundary, like the pages of the file the system copies
// from. A heap block of this size starts 16 bytes into a page, and on the AMD EPYC of the
// benchmark the kernel then copies a chunk into it three times slower than into an aligned one.
inline constexpr std::size_t kReadAlignment = 4096;

// Reads the TOPAS output file line by line through one buffer; every pass starts again at the
// first line. Allocates nothing per line, and copies a line only in the rare case above: the
// line handed on is, as a rule, a view of the bytes where they were read.
struct TopasScanner {
  std::string name_as_typed;  // blanks around it are ignored when opening
  std::string label;          // full path, for reports: found at the first opening
  std::FILE* file = nullptr;
  std::unique_ptr<char[]> storage;  // the buffer, and room to align its start
  char* buffer = nullptr;     // kReadBufferSize bytes inside storage, aligned
  std::size_t begin = 0;      // offset in buffer of the first byte not yet handed on
  std::size_t end = 0;        // one past the last byte read into buffer
  bool at_end_of_file = false;
  std::int64_t line_number = 0;
  std::int64_t bytes_read = 0;   // from the file in this pass
  std::int64_t line_offset = 0;  // in the file, of the first byte of the line last handed on

  // Opens the file at its first line; a failure ends the run with the fatal report (channel 10).
  void open_pass();
  // Reads the next line into `line`; false at the end of the file. A read failure ends the run.
  // The line's bytes stay valid until the next call.
  bool next_line(LineRecord& line);
  void close_pass();

  TopasScanner() = default;
  TopasScanner(const TopasScanner&) = delete;
  TopasScanner& operator=(const TopasScanner&) = delete;
  ~TopasScanner();

 private:
  // Makes room for the next chunk after `end` when it would not fit, moving the unfinished
  // line that begins at `start` (or gathering it into `line`, setting `gathered`), then reads
  // the chunk; gives the offset of the chunk's first byte. A read failure ends the run.
  std::size_t read_chunk(std::size_t& start, bool& gathered, LineRecord& line);
};

// The keywords that passes 1, 2 and 3 look for.
inline constexpr std::string_view kGofKeyword = "gof";
inline constexpr std::string_view kReflectionListKeyword = "hkl_m_d_th2";
inline constexpr std::string_view kMatrixKeyword = "C_matrix_normalized";

// True when the line begins with the gof keyword.
bool is_gof_line(const LineRecord& line);

// True when the line contains the reflection list keyword, or the matrix keyword, before any
// comment on it.
bool has_reflection_list_keyword(const LineRecord& line);
bool has_matrix_keyword(const LineRecord& line);

// The goodness-of-fit value after the keyword and its gap; ends the run when there is none.
double read_gof_value(const LineRecord& line);

// The prefix that topas2brisal gives every intensity name: it marks reflection lines and the
// matrix rows of the intensities.
inline constexpr std::string_view kIntensityNamePrefix = "INT";

// True when the line contains the intensity name prefix: a line of the reflection list.
bool is_intensity_line(const LineRecord& line);

// True when the line, after any blanks and tabs at its start, begins with the prefix, one or
// more digits and a blank or a tab: a matrix row labelled with an intensity name. Other
// parameters may be named with the prefix inside (height_INT, ZEROPOINT).
bool is_intensity_row(const LineRecord& line);

}  // namespace hkl
