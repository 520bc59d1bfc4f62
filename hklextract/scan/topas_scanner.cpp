#include "topas_scanner.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "field_reader.h"
#include "io/fatal_report.h"
#include "io/file_access.h"
#include "io/unit_being_read.h"
#include "text_search.h"
#include "topas_text/topas_comment.h"

namespace hkl {
namespace {

// Gathers a line that does not lie whole in the read buffer into the line's own text: the one
// place where the memory for a line grows, only when a line outgrows every line before it.
void append_to_line(LineRecord& line, const char* bytes, std::size_t count) {
  // Nothing to copy: an empty line may have no text storage at all yet.
  if (count == 0) return;
  const std::size_t needed = static_cast<std::size_t>(line.length) + count;
  if (line.text.size() < needed) line.text.resize(std::max(needed, line.text.capacity()));
  std::memcpy(line.text.data() + line.length, bytes, count);
  line.data = line.text.data();
  line.length = static_cast<Position>(needed);
}

// The keyword tests of passes 2 and 3 pass over keywords that a comment keeps.
bool holds_outside_comment(const LineRecord& line, std::string_view keyword) {
  const std::string_view text = topas_text::text_before_comment(line.view());
  return find_substring(text, static_cast<Position>(text.size()), keyword) != 0;
}

}  // namespace

void TopasScanner::open_pass() {
  close_pass();
  file = open_input_file_or_report(name_as_typed, kTopasFileChannel);
  if (label.empty()) label = full_path_label(name_as_typed);
  note_unit_being_read(kTopasFileChannel, label);
  if (buffer == nullptr) {
    // Left uninitialised: every byte is read into before it is looked at.
    std::size_t room = kReadBufferSize + kReadAlignment;
    storage.reset(new char[room]);
    void* start = storage.get();
    buffer = static_cast<char*>(std::align(kReadAlignment, kReadBufferSize, start, room));
  }
  begin = 0;
  end = 0;
  at_end_of_file = false;
  line_number = 0;
  bytes_read = 0;
}

std::size_t TopasScanner::read_chunk(std::size_t& start, bool& gathered, LineRecord& line) {
  if (end == kReadBufferSize) {
    const std::size_t unfinished = end - start;
    // Where the line must begin to end on a page boundary.
    const std::size_t moved_start = (kReadAlignment - unfinished % kReadAlignment) % kReadAlignment;
    if (!gathered && moved_start + unfinished + kReadChunk <= kReadBufferSize) {
      std::memmove(buffer + moved_start, buffer + start, unfinished);
      start = moved_start;
      end = moved_start + unfinished;
    } else {
      append_to_line(line, buffer + start, unfinished);
      gathered = true;
      start = 0;
      end = 0;
    }
  }
  // A whole number of pages, up to the buffer's end.
  const std::size_t chunk = end;
  const std::size_t wanted = std::min(kReadChunk, kReadBufferSize - chunk);
  const std::size_t count = std::fread(buffer + chunk, 1, wanted, file);
  end += count;
  bytes_read += static_cast<std::int64_t>(count);
  if (count < wanted) {
    if (std::ferror(file)) fatal_io_report(IoError::kReadFailed, kTopasFileChannel, label);
    at_end_of_file = true;
  }
  return chunk;
}

bool TopasScanner::next_line(LineRecord& line) {
  line.length = 0;
  // buffer[0 .. end) ends with the last bytes read, wherever the buffer's lines were moved.
  line_offset = bytes_read - static_cast<std::int64_t>(end - begin);
  std::size_t start = begin;     // where the line's bytes still in the buffer begin
  std::size_t searched = begin;  // where the search for its line feed goes on
  bool gathered = false;         // whether its first bytes are in the line's own text
  std::size_t stop = 0;          // one past its last byte in the buffer
  for (;;) {
    const auto* line_feed =
        static_cast<const char*>(std::memchr(buffer + searched, '\n', end - searched));
    if (line_feed != nullptr) {
      stop = static_cast<std::size_t>(line_feed - buffer);
      begin = stop + 1;
      break;
    }
    if (at_end_of_file) {
      // A last line without a line feed is still a line.
      if (!gathered && start == end) return false;
      stop = end;
      begin = end;
      break;
    }
    searched = read_chunk(start, gathered, line);
  }
  if (gathered) {
    append_to_line(line, buffer + start, stop - start);
  } else {
    // The usual line, whole in the buffer: read where it lies, no copy.
    line.data = buffer + start;
    line.length = static_cast<Position>(stop - start);
  }
  // One carriage return before the line feed belongs to the line end, not to the line.
  if (stop < begin && line.length > 0 && line.data[line.length - 1] == '\r') --line.length;
  line.number = ++line_number;
  line.source_label = label;
  return true;
}

void TopasScanner::close_pass() {
  if (file) std::fclose(file);
  file = nullptr;
}

TopasScanner::~TopasScanner() { close_pass(); }

bool is_gof_line(const LineRecord& line) {
  return line.view().starts_with(kGofKeyword);
}

bool has_reflection_list_keyword(const LineRecord& line) {
  return holds_outside_comment(line, kReflectionListKeyword);
}

bool has_matrix_keyword(const LineRecord& line) { return holds_outside_comment(line, kMatrixKeyword); }

double read_gof_value(const LineRecord& line) {
  Position p = skip_blanks(line, skip_to_blank(line, 1));
  // Without a value after the keyword, the whole line is read, and the keyword is no number.
  if (p > line.length) p = 1;
  double value = 0.0;
  read_real_field(line, p, line.length - p + 1, value);
  return value;
}

bool is_intensity_line(const LineRecord& line) { return find_substring(line, kIntensityNamePrefix) != 0; }

bool is_intensity_row(const LineRecord& line) {
  const std::string_view text = line.view();
  std::size_t p = text.find_first_not_of(" \t");
  if (p == std::string_view::npos || !text.substr(p).starts_with(kIntensityNamePrefix)) return false;
  p += kIntensityNamePrefix.size();
  const std::size_t digits = p;
  while (p < text.size() && text[p] >= '0' && text[p] <= '9') ++p;
  return p > digits && p < text.size() && is_blank_or_tab(text[p]);
}

}  // namespace hkl
