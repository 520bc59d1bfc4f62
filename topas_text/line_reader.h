#pragma once
// The one reader of the lines of a TOPAS file, for both tools: one buffer refilled a chunk at a
// time, line ends found with memchr, a line handed on where it lies.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

namespace topas_text {

// 64-bit, so that no computed position can wrap.
using Position = std::int64_t;

// The current line without its line end: where it was read, or gathered in `text` when it is
// not whole in the buffer; valid until the next line is read.
struct LineRecord {
  const char* data = nullptr;
  Position length = 0;
  std::vector<char> text;   // a line not held whole elsewhere
  std::int64_t number = 0;  // in its file; 0 when not from a file

  // By 1-based position: every position past the line's end is a blank.
  char at(Position pos) const { return pos >= 1 && pos <= length ? data[pos - 1] : ' '; }
  std::string_view view() const { return {data, static_cast<std::size_t>(length)}; }
  // Clipped to the line: the full rules read a missing tail as blanks.
  std::string_view field(Position p, Position len) const {
    const Position first = std::max<Position>(p, 1);
    const Position last = std::min<Position>(p + len - 1, length);
    if (last < first) return {};
    return {data + (first - 1), static_cast<std::size_t>(last - first + 1)};
  }

  LineRecord() = default;
  LineRecord(LineRecord&&) = default;
  LineRecord& operator=(LineRecord&&) = default;
  // `data` may point into `text`: a copy would point into the original.
  LineRecord(const LineRecord&) = delete;
  LineRecord& operator=(const LineRecord&) = delete;
};

// Up to `count` bytes from `offset`: how many, fewer only at the end, or -1 for a failed read. A
// sequential source (a pipe) is asked only for the bytes after the last ones.
struct ByteSource {
  std::int64_t (*read)(void* context, std::int64_t offset, char* bytes, std::size_t count) = nullptr;
  void* context = nullptr;
};

// In the order they come (fread), for a file that may be a pipe; a failed read gives no bytes.
ByteSource sequential_source(std::FILE* stream);

inline constexpr std::size_t kReadChunk = std::size_t{1} << 17;
// Three chunks stay in a core's second-level cache and keep the moves of unfinished lines rare.
inline constexpr std::size_t kReadBufferSize = 3 * kReadChunk;
// Of the buffer and of each read's offset: the system copies page onto page, faster.
inline constexpr std::size_t kReadAlignment = 4096;

class LineReader {
 public:
  LineReader() = default;
  explicit LineReader(ByteSource source);

  // Valid until the next call; false at the end, after a failed read (told until the next
  // resume_at) and, with lines kept to their room, at a line longer than `line.text` holds.
  bool next_line(LineRecord& line);
  // At the line that starts at `offset` (or inside a line), numbered after `line_number`.
  void resume_at(std::int64_t offset, std::int64_t line_number);
  bool read_failed() const { return read_failed_; }
  void keep_lines_to_their_room(bool keep) { keeps_lines_to_room_ = keep; }
  // Of the line last handed on.
  std::int64_t line_offset() const { return line_offset_; }
  std::int64_t line_number() const { return line_number_; }

 private:
  // The buffer full: moves the unfinished line at `start` to its start or gathers it.
  bool make_room(std::size_t& start, bool& gathered, LineRecord& line);
  bool read_chunk();
  bool gather(LineRecord& line, const char* bytes, std::size_t count);

  ByteSource source_;
  std::unique_ptr<char[]> storage_;  // the buffer, and room to align its start
  char* buffer_ = nullptr;           // kReadBufferSize bytes inside storage_, aligned
  std::size_t begin_ = 0;            // of the first byte not handed on
  std::size_t end_ = 0;              // one past the last byte read
  std::int64_t next_read_ = 0;       // the source offset of the next chunk
  bool at_end_ = false;
  bool read_failed_ = false;
  bool stopped_ = false;  // at a failed read or a line given way on, until resume_at
  bool keeps_lines_to_room_ = false;
  std::int64_t line_number_ = 0;
  std::int64_t line_offset_ = 0;
};

}  // namespace topas_text
