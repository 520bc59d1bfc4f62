#include "line_reader.h"

#include <cstring>

#include "line_end.h"

namespace topas_text {
namespace {

std::int64_t read_next(void* stream, std::int64_t, char* bytes, std::size_t count) {
  const std::size_t read = std::fread(bytes, 1, count, static_cast<std::FILE*>(stream));
  return std::ferror(static_cast<std::FILE*>(stream)) ? -1 : static_cast<std::int64_t>(read);
}

}  // namespace

ByteSource sequential_source(std::FILE* stream) { return {read_next, stream}; }

LineReader::LineReader(ByteSource source) : source_(source) {
  // Left uninitialised: every byte is read into before it is looked at.
  std::size_t room = kReadBufferSize + kReadAlignment;
  storage_.reset(new char[room]);
  void* start = storage_.get();
  buffer_ = static_cast<char*>(std::align(kReadAlignment, kReadBufferSize, start, room));
}

void LineReader::resume_at(std::int64_t offset, std::int64_t line_number) {
  // The first read starts at the page that holds the line's first byte.
  const std::int64_t page_start = offset - offset % std::int64_t{kReadAlignment};
  begin_ = 0;
  end_ = 0;
  next_read_ = page_start;
  at_end_ = false;
  read_failed_ = false;
  stopped_ = false;
  line_number_ = line_number;
  line_offset_ = offset;
  if (offset != page_start && read_chunk()) {
    begin_ = std::min(static_cast<std::size_t>(offset - page_start), end_);
  }
}

bool LineReader::make_room(std::size_t& start, bool& gathered, LineRecord& line) {
  const std::size_t unfinished = end_ - start;
  // Where the line must begin to end on a page boundary.
  const std::size_t moved_start = (kReadAlignment - unfinished % kReadAlignment) % kReadAlignment;
  if (!gathered && moved_start + unfinished + kReadChunk <= kReadBufferSize) {
    std::memmove(buffer_ + moved_start, buffer_ + start, unfinished);
    start = moved_start;
    end_ = moved_start + unfinished;
    return true;
  }
  if (!gather(line, buffer_ + start, unfinished)) return false;
  gathered = true;
  start = 0;
  end_ = 0;
  return true;
}

bool LineReader::read_chunk() {
  // A whole number of pages, up to the buffer's end.
  const std::size_t wanted = std::min(kReadChunk, kReadBufferSize - end_);
  const std::int64_t count = source_.read(source_.context, next_read_, buffer_ + end_, wanted);
  if (count < 0) {
    read_failed_ = true;
    stopped_ = true;
    return false;
  }
  end_ += static_cast<std::size_t>(count);
  next_read_ += count;
  if (static_cast<std::size_t>(count) < wanted) at_end_ = true;
  return true;
}

bool LineReader::gather(LineRecord& line, const char* bytes, std::size_t count) {
  const std::size_t needed = static_cast<std::size_t>(line.length) + count;
  if (keeps_lines_to_room_ && needed > line.text.capacity()) {
    stopped_ = true;
    return false;
  }
  if (count == 0) return true;  // an empty line may have no text storage yet
  // The one place where a line's memory grows: when it outgrows every line before it.
  if (line.text.size() < needed) line.text.resize(std::max(needed, line.text.capacity()));
  std::memcpy(line.text.data() + line.length, bytes, count);
  line.data = line.text.data();
  line.length = static_cast<Position>(needed);
  return true;
}

bool LineReader::next_line(LineRecord& line) {
  if (stopped_) return false;
  line.length = 0;
  // The buffer ends with the last bytes read, wherever its lines were moved.
  line_offset_ = next_read_ - static_cast<std::int64_t>(end_ - begin_);
  std::size_t start = begin_;     // where the line's bytes still in the buffer begin
  std::size_t searched = begin_;  // where the search for its line feed goes on
  bool gathered = false;          // whether its first bytes are in the line's own text
  std::size_t stop = 0;           // one past its last byte in the buffer
  for (;;) {
    const auto* line_feed =
        static_cast<const char*>(std::memchr(buffer_ + searched, '\n', end_ - searched));
    if (line_feed != nullptr) {
      stop = static_cast<std::size_t>(line_feed - buffer_);
      begin_ = stop + 1;
      break;
    }
    if (at_end_) {
      // A last line without a line feed is still a line.
      if (!gathered && start == end_) return false;
      stop = end_;
      begin_ = end_;
      break;
    }
    if (end_ == kReadBufferSize && !make_room(start, gathered, line)) return false;
    searched = end_;
    if (!read_chunk()) return false;
  }
  if (gathered) {
    if (!gather(line, buffer_ + start, stop - start)) return false;
  } else {
    line.data = buffer_ + start;
    line.length = static_cast<Position>(stop - start);
  }
  if (stop < begin_) {
    line.length = static_cast<Position>(length_before_line_end(line.view()));
  }
  line.number = ++line_number_;
  return true;
}

}  // namespace topas_text
