#include "topas_scanner.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "io/file_access.h"
#include "io/unit_being_read.h"
#include "platform/files.h"
#include "topas_text/intensity_name.h"
#include "topas_text/line_end.h"
#include "topas_text/topas_comment.h"

namespace hkl {
namespace {

// The one place where the memory for a line grows: when it outgrows every line before it.
void append_to_line(LineRecord& line, const char* bytes, std::size_t count) {
  if (count == 0) return;  // an empty line may have no text storage yet
  const std::size_t needed = static_cast<std::size_t>(line.length) + count;
  if (line.text.size() < needed) line.text.resize(std::max(needed, line.text.capacity()));
  std::memcpy(line.text.data() + line.length, bytes, count);
  line.data = line.text.data();
  line.length = static_cast<Position>(needed);
}

}  // namespace

SourceFile::~SourceFile() {
  if (stream != nullptr) std::fclose(stream);
}

void TopasScanner::open(std::string_view name_as_typed) {
  auto file = std::make_shared<SourceFile>();
  file->stream = open_input_file_or_report(name_as_typed, kTopasFileChannel);
  file->label = full_path_label(name_as_typed);
  file->state_known = platform::file_state(file->stream, file->at_opening);
  file_ = std::move(file);
  note_unit_being_read(kTopasFileChannel, file_->label);
  allocate_buffer();
  start_pass();
}

void TopasScanner::allocate_buffer() {
  // Left uninitialised: every byte is read into before it is looked at.
  std::size_t room = kReadBufferSize + kReadAlignment;
  storage_.reset(new char[room]);
  void* start = storage_.get();
  buffer_ = static_cast<char*>(std::align(kReadAlignment, kReadBufferSize, start, room));
}

void TopasScanner::start_pass() { resume_at(0, 0); }

void TopasScanner::resume_at(std::int64_t offset, std::int64_t line_number) {
  // The first read starts at the page that holds the line's first byte.
  const std::int64_t page_start = offset - offset % std::int64_t{kReadAlignment};
  begin_ = 0;
  end_ = 0;
  next_read_ = page_start;
  at_end_of_file_ = false;
  read_failed_ = false;
  stopped_ = false;
  line_number_ = line_number;
  line_offset_ = offset;
  if (offset == page_start) return;
  LineRecord unused;
  std::size_t start = 0;
  bool gathered = false;
  std::size_t chunk = 0;
  if (read_chunk(start, gathered, unused, chunk)) {
    begin_ = std::min(static_cast<std::size_t>(offset - page_start), end_);
  }
}

TopasScanner TopasScanner::reader_at(std::int64_t offset) const {
  TopasScanner reader;
  reader.file_ = file_;
  reader.keeps_lines_to_room_ = true;
  reader.allocate_buffer();
  reader.resume_at(offset, 0);
  return reader;
}

bool TopasScanner::read_chunk(std::size_t& start, bool& gathered, LineRecord& line,
                              std::size_t& chunk) {
  if (end_ == kReadBufferSize) {
    const std::size_t unfinished = end_ - start;
    // Where the line must begin to end on a page boundary.
    const std::size_t moved_start = (kReadAlignment - unfinished % kReadAlignment) % kReadAlignment;
    if (!gathered && moved_start + unfinished + kReadChunk <= kReadBufferSize) {
      std::memmove(buffer_ + moved_start, buffer_ + start, unfinished);
      start = moved_start;
      end_ = moved_start + unfinished;
    } else {
      if (!gather(line, buffer_ + start, unfinished)) return false;
      gathered = true;
      start = 0;
      end_ = 0;
    }
  }
  // A whole number of pages, up to the buffer's end.
  chunk = end_;
  const std::size_t wanted = std::min(kReadChunk, kReadBufferSize - chunk);
  const std::int64_t count = platform::read_at(file_->stream, next_read_, buffer_ + chunk, wanted);
  if (count < 0) {
    read_failed_ = true;
    stopped_ = true;
    return false;
  }
  end_ += static_cast<std::size_t>(count);
  next_read_ += count;
  if (static_cast<std::size_t>(count) < wanted) at_end_of_file_ = true;
  return true;
}

bool TopasScanner::gather(LineRecord& line, const char* bytes, std::size_t count) {
  if (keeps_lines_to_room_ && static_cast<std::size_t>(line.length) + count > line.text.capacity()) {
    stopped_ = true;
    return false;
  }
  append_to_line(line, bytes, count);
  return true;
}

bool TopasScanner::next_line(LineRecord& line) {
  if (stopped_) return false;
  line.length = 0;
  // buffer_[0 .. end_) ends with the last bytes read, wherever the buffer's lines were moved.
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
    if (at_end_of_file_) {
      // A last line without a line feed is still a line.
      if (!gathered && start == end_) return false;
      stop = end_;
      begin_ = end_;
      break;
    }
    if (!read_chunk(start, gathered, line, searched)) return false;
  }
  if (gathered) {
    if (!gather(line, buffer_ + start, stop - start)) return false;
  } else {
    // The usual line, whole in the buffer: read where it lies, no copy.
    line.data = buffer_ + start;
    line.length = static_cast<Position>(stop - start);
  }
  if (stop < begin_) {
    line.length = static_cast<Position>(topas_text::length_before_line_end(line.view()));
  }
  line.number = ++line_number_;
  return true;
}

std::int64_t TopasScanner::size_at_opening() const { return file_->at_opening.size; }

bool changed_since_opening(const SourceFile& file) {
  platform::FileState now;
  return file.state_known && platform::file_state(file.stream, now) && now != file.at_opening;
}

std::optional<platform::FileIdentity> TopasScanner::identity() const {
  platform::FileIdentity identity;
  if (!platform::disk_file_identity(file_->stream, identity)) return std::nullopt;
  return identity;
}

std::string_view TopasScanner::label() const { return file_->label; }

bool find_line(TopasScanner& scanner, LineRecord& line, bool (*test)(const LineRecord&)) {
  while (scanner.next_line(line)) {
    if (test(line)) return true;
  }
  return false;
}

bool is_gof_line(const LineRecord& line) {
  return line.view().starts_with(kGofKeyword);
}

bool has_reflection_list_keyword(const LineRecord& line) {
  return topas_text::holds_outside_comment(line.view(), kReflectionListKeyword);
}

bool has_matrix_keyword(const LineRecord& line) {
  return topas_text::holds_outside_comment(line.view(), kMatrixKeyword);
}

bool has_pawley_phase_keyword(const LineRecord& line) {
  return topas_text::holds_outside_comment(line.view(), kPawleyPhaseKeyword);
}

bool read_gof_value(const LineRecord& line, double& value, FieldError& error) {
  Position p = skip_blanks(line, skip_to_blank(line, 1));
  // Without a value after the keyword, the whole line is read, and the keyword is no number.
  if (p > line.length) p = 1;
  value = 0.0;  // what a null value gives
  return read_real_field(line, p, line.length - p + 1, value, error);
}

bool is_intensity_line(const LineRecord& line) {
  return find_substring(line, topas_text::kIntensityNamePrefix) != 0;
}

bool is_intensity_row(const LineRecord& line) {
  const std::string_view text = line.view();
  std::size_t p = text.find_first_not_of(" \t");
  if (p == std::string_view::npos || !text.substr(p).starts_with(topas_text::kIntensityNamePrefix)) return false;
  p += topas_text::kIntensityNamePrefix.size();
  const std::size_t digits = read_digit_run(text.substr(p)).length;
  p += digits;
  return digits > 0 && p < text.size() && is_blank_or_tab(text[p]);
}

}  // namespace hkl
