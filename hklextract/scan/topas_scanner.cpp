#include "topas_scanner.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "field_reader.h"
#include "io/fatal_report.h"
#include "io/file_access.h"
#include "io/unit_being_read.h"
#include "text_search.h"

namespace hkl {
namespace {

// Appends bytes to the line, growing its text only when a line outgrows every line before it.
void append_to_line(LineRecord& line, const char* bytes, std::size_t count) {
  // Nothing to copy: an empty line may have no text storage at all yet.
  if (count == 0) return;
  const std::size_t needed = static_cast<std::size_t>(line.length) + count;
  if (line.text.size() < needed) line.text.resize(std::max(needed, line.text.capacity()));
  std::memcpy(line.text.data() + line.length, bytes, count);
  line.length = static_cast<Position>(needed);
}

}  // namespace

void TopasScanner::open_pass() {
  close_pass();
  file = open_input_file_or_report(name_as_typed, kTopasFileChannel);
  if (label.empty()) label = full_path_label(name_as_typed);
  note_unit_being_read(kTopasFileChannel, label);
  if (buffer == nullptr) {
    storage.resize(kReadChunk + kReadAlignment);
    void* start = storage.data();
    std::size_t room = storage.size();
    buffer = static_cast<char*>(std::align(kReadAlignment, kReadChunk, start, room));
  }
  begin = 0;
  end = 0;
  at_end_of_file = false;
  line_number = 0;
}

bool TopasScanner::next_line(LineRecord& line) {
  line.length = 0;
  for (;;) {
    if (begin == end) {
      if (!at_end_of_file) {
        end = std::fread(buffer, 1, kReadChunk, file);
        begin = 0;
        if (end < kReadChunk) {
          if (std::ferror(file)) fatal_io_report(IoError::kReadFailed, kTopasFileChannel, label);
          at_end_of_file = true;
        }
        continue;
      }
      // A last line without a line feed is still a line.
      if (line.length == 0) return false;
      break;
    }
    const char* start = buffer + begin;
    const auto* line_feed = static_cast<const char*>(std::memchr(start, '\n', end - begin));
    const std::size_t count = line_feed ? static_cast<std::size_t>(line_feed - start) : end - begin;
    append_to_line(line, start, count);
    begin += count;
    if (line_feed) {
      ++begin;
      // One carriage return before the line feed belongs to the line end, not to the line.
      if (line.length > 0 && line.text[static_cast<std::size_t>(line.length - 1)] == '\r') {
        --line.length;
      }
      break;
    }
  }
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
  return find_substring(line, kReflectionListKeyword) != 0;
}

bool has_matrix_keyword(const LineRecord& line) { return find_substring(line, kMatrixKeyword) != 0; }

double read_gof_value(const LineRecord& line) {
  Position p = skip_blanks(line, skip_to_blank(line, 1));
  // Without a value after the keyword, the whole line is read, and the keyword is no number.
  if (p > line.length) p = 1;
  double value = 0.0;
  read_real_field(line, p, line.length - p + 1, value);
  return value;
}

bool is_intensity_line(const LineRecord& line) { return find_substring(line, kIntensityNamePrefix) != 0; }

}  // namespace hkl
