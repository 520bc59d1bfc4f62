#pragma once
// Reading the TOPAS output file one pass at a time, and the keyword tests of the passes.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "line_record.h"
#include "platform/files.h"

namespace hkl {

// The one opening of the TOPAS output file, closed when the last scanner of it goes.
struct SourceFile {
  std::FILE* stream = nullptr;
  std::string label;  // full path, for reports
  platform::FileState at_opening;
  bool state_known = false;  // a file whose state the system cannot tell counts as unchanged

  SourceFile() = default;
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;
  ~SourceFile();
};

// True when the file may have been written while the run read it: its size, its modification
// time or its status-change time, asked of the open file, differ from those at the opening. The
// status-change time moves also with a new name, a removed one or new access rights: those
// count as a write too, on the safe side.
bool changed_since_opening(const SourceFile& file);

// Bytes read from the file at a time, always to a page boundary of the read buffer.
inline constexpr std::size_t kReadChunk = std::size_t{1} << 17;

// The read buffer: it fills chunk after chunk; when it is full, the line not yet finished moves
// to its start, to end on a page boundary, and reading goes on after it. So a line lies whole
// in the buffer and is handed on where it lies, unless it leaves no room for a chunk beside it;
// such a line is gathered in the LineRecord instead. Three chunks stay in a core's
// second-level cache and keep the moves rare for rows of tens of KB.
inline constexpr std::size_t kReadBufferSize = 3 * kReadChunk;

// Where the buffer starts, and where in the file each read starts: on a page boundary, so that
// the system copies page onto page (into a heap block that starts inside a page the copy is
// much slower).
inline constexpr std::size_t kReadAlignment = 4096;

// Reads the TOPAS output file line by line through one buffer, from the one opening that the
// whole run reads: every pass starts again at the first line of that same open file, and the
// readers of the matrix stretches read it at their own offsets. Allocates nothing per line, and
// copies a line only in the rare case above: the line handed on is, as a rule, a view of the
// bytes where they were read.
class TopasScanner {
 public:
  // Opens the file named as typed (blanks around the name ignored) for the whole run and notes
  // its state and identity; a failure ends the run with the fatal report (channel 10).
  void open(std::string_view name_as_typed);
  // Starts a pass at the first line.
  void start_pass();
  // Goes on at the line that starts at `offset` (a line_offset() of this file), numbered
  // `line_number` in the file.
  void resume_at(std::int64_t offset, std::int64_t line_number);
  // Reads the next line into `line`; false at the end of the file. A read failure ends the run,
  // or, for a scanner that gives way, gives false with gave_way() true; such a scanner also asks
  // for no memory, and gives way on a line to gather that is longer than the room `line` has.
  // The line's bytes stay valid until the next call.
  bool next_line(LineRecord& line);

  // A scanner of the same open file, at the line that starts at `offset` (or inside it), that
  // gives way (next_line) instead of ending the run: a reader of one matrix stretch, which may
  // run on a thread of its own.
  TopasScanner reader_at(std::int64_t offset) const;
  // Whether a failed read ends the run (false, the default) or makes next_line give way.
  void give_way_on_failure(bool give_way) { gives_way_ = give_way; }
  bool gave_way() const { return gave_way_; }

  // The offset in the file of the first byte of the line last handed on, and its number.
  std::int64_t line_offset() const { return line_offset_; }
  std::int64_t line_number() const { return line_number_; }
  // The file's size at the opening.
  std::int64_t size_at_opening() const;
  // changed_since_opening of the file.
  bool changed_since_opening() const { return hkl::changed_since_opening(*file_); }
  // The identity of the open file now, when it is on disk (platform::disk_file_identity).
  std::optional<platform::FileIdentity> identity() const;
  // The full path of the file, as reports show it.
  std::string_view label() const;

  TopasScanner() = default;
  TopasScanner(TopasScanner&&) = default;
  TopasScanner& operator=(TopasScanner&&) = default;
  ~TopasScanner() = default;

 private:
  // Makes room for the next chunk after `end_` when it would not fit, moving the unfinished
  // line that begins at `start` (or gathering it into `line`, setting `gathered`), then reads
  // the chunk to `chunk` in the buffer; false when the read failed and the scanner gives way.
  bool read_chunk(std::size_t& start, bool& gathered, LineRecord& line, std::size_t& chunk);
  // Appends bytes of a line not whole in the buffer to its own text; false when the scanner
  // gives way instead (next_line).
  bool gather(LineRecord& line, const char* bytes, std::size_t count);
  void allocate_buffer();

  std::shared_ptr<const SourceFile> file_;  // shared with the readers of the stretches
  std::unique_ptr<char[]> storage_;       // the buffer, and room to align its start
  char* buffer_ = nullptr;                // kReadBufferSize bytes inside storage_, aligned
  std::size_t begin_ = 0;                 // offset in buffer_ of the first byte not handed on
  std::size_t end_ = 0;                   // one past the last byte read into buffer_
  std::int64_t next_read_ = 0;            // the file offset of the next chunk
  bool at_end_of_file_ = false;
  bool gives_way_ = false;
  bool gave_way_ = false;
  std::int64_t line_number_ = 0;
  std::int64_t line_offset_ = 0;
};

// Reads lines until one passes the test and is left as the current line; false at the end of
// the file.
bool find_line(TopasScanner& scanner, LineRecord& line, bool (*test)(const LineRecord&));

// The keywords that passes 1, 2 and 3 look for.
inline constexpr std::string_view kGofKeyword = "gof";
inline constexpr std::string_view kReflectionListKeyword = "hkl_m_d_th2";
inline constexpr std::string_view kMatrixKeyword = "C_matrix_normalized";
// The keyword of a Pawley phase, which tells a TOPAS input that has no reflection list yet.
inline constexpr std::string_view kPawleyPhaseKeyword = "hkl_Is";

// True when the line begins with the gof keyword.
bool is_gof_line(const LineRecord& line);

// True when the line contains the reflection list keyword, or the matrix keyword, before any
// comment on it.
bool has_reflection_list_keyword(const LineRecord& line);
bool has_matrix_keyword(const LineRecord& line);
// Likewise for the Pawley phase keyword.
bool has_pawley_phase_keyword(const LineRecord& line);

// The goodness-of-fit value after the keyword and its gap; ends the run when there is none.
double read_gof_value(const LineRecord& line);

// True when the line contains the intensity name prefix (topas_text/intensity_name.h): a line of the reflection list.
bool is_intensity_line(const LineRecord& line);

// True when the line, after any blanks and tabs at its start, begins with the prefix, one or
// more digits and a blank or a tab: a matrix row labelled with an intensity name. Other
// parameters may be named with the prefix inside (height_INT, ZEROPOINT).
bool is_intensity_row(const LineRecord& line);

}  // namespace hkl
