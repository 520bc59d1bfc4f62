#pragma once
// Reading the TOPAS output file one pass at a time, and the keyword tests of the passes.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "field_reader.h"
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

// Bytes read at a time, to a page boundary of the read buffer.
inline constexpr std::size_t kReadChunk = std::size_t{1} << 17;

// When it is full, the unfinished line moves to its start, or is gathered in the LineRecord when
// it leaves no room for a chunk. Three chunks stay in a core's second-level cache and keep the
// moves rare for rows of tens of KB.
inline constexpr std::size_t kReadBufferSize = 3 * kReadChunk;

// Of the buffer's start and of each read's offset: the system copies page onto page, much faster.
inline constexpr std::size_t kReadAlignment = 4096;

// Reads the TOPAS output file line by line from the one opening of the run, every pass from its
// first line; a line is handed on, as a rule, where it was read, with no copy or allocation.
class TopasScanner {
 public:
  // Opens the file named as typed (blanks around the name ignored) for the whole run and notes
  // its state and identity; a failure ends the run with the fatal report (channel 10).
  void open(std::string_view name_as_typed);
  void start_pass();
  // Goes on at the line that starts at `offset` (a line_offset()), numbered `line_number`.
  void resume_at(std::int64_t offset, std::int64_t line_number);
  // The next line, valid until the next call; false at the end of the file, after a failed read,
  // which read_failed() tells up to the next start_pass or resume_at, and, for a scanner that
  // keeps its lines to their room, at a line longer than the room `line` has, which it gives way
  // on rather than ask for memory.
  bool next_line(LineRecord& line);
  bool read_failed() const { return read_failed_; }
  // Whether a line longer than the room of its LineRecord is given way on (see next_line): the
  // pass's scanner does so while it reads a stretch, where memory may be refused.
  void keep_lines_to_their_room(bool keep) { keeps_lines_to_room_ = keep; }

  // A scanner of the same opening at the line that starts at `offset` (or inside it), that keeps
  // its lines to their room: a reader of one matrix stretch on a thread of its own.
  TopasScanner reader_at(std::int64_t offset) const;

  // Of the line last handed on: the offset of its first byte in the file, and its number.
  std::int64_t line_offset() const { return line_offset_; }
  std::int64_t line_number() const { return line_number_; }
  std::int64_t size_at_opening() const;
  bool changed_since_opening() const { return hkl::changed_since_opening(*file_); }
  // The identity of the open file now, when it is on disk (platform::disk_file_identity).
  std::optional<platform::FileIdentity> identity() const;
  // The full path, as reports show it.
  std::string_view label() const;

  TopasScanner() = default;
  TopasScanner(TopasScanner&&) = default;
  TopasScanner& operator=(TopasScanner&&) = default;
  ~TopasScanner() = default;

 private:
  // Makes room for the next chunk when it would not fit after `end_`, moving the unfinished line
  // at `start` or gathering it into `line`, then reads it to `chunk`; false when the read failed.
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
  bool read_failed_ = false;
  bool stopped_ = false;  // at a failed read or a line given way on, until the next start
  bool keeps_lines_to_room_ = false;
  std::int64_t line_number_ = 0;
  std::int64_t line_offset_ = 0;
};

// Reads lines until one passes the test, left as the current line; false at the end.
bool find_line(TopasScanner& scanner, LineRecord& line, bool (*test)(const LineRecord&));

// The keywords that passes 1, 2 and 3 look for.
inline constexpr std::string_view kGofKeyword = "gof";
inline constexpr std::string_view kReflectionListKeyword = "hkl_m_d_th2";
inline constexpr std::string_view kMatrixKeyword = "C_matrix_normalized";
// A Pawley phase tells a TOPAS input that has no reflection list yet.
inline constexpr std::string_view kPawleyPhaseKeyword = "hkl_Is";

bool is_gof_line(const LineRecord& line);  // the line begins with the keyword

// The keyword stands on the line before any comment.
bool has_reflection_list_keyword(const LineRecord& line);
bool has_matrix_keyword(const LineRecord& line);
bool has_pawley_phase_keyword(const LineRecord& line);

// The value after the keyword and its gap; false, with `error`, when the field holds none.
bool read_gof_value(const LineRecord& line, double& value, FieldError& error);

// The line holds the intensity name prefix: a line of the reflection list.
bool is_intensity_line(const LineRecord& line);

// After blanks and tabs, the prefix, digits and a blank or a tab: an INT row of the matrix,
// unlike a row of height_INT or ZEROPOINT.
bool is_intensity_row(const LineRecord& line);

}  // namespace hkl
