#pragma once
// A line of the TOPAS output file by 1-based position, and the value of a field or its error.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "field_rules.h"

namespace hkl {

// 64-bit, so that no computed position can wrap.
using Position = std::int64_t;

inline constexpr Position kLineCapacity = 400030;  // set aside at the start; longer lines grow it

// The bytes of the current line without its line end: where the scanner read them, or gathered
// in `text` when they do not lie whole in its buffer; valid until the next line is read.
struct LineRecord {
  const char* data = nullptr;
  Position length = 0;
  std::vector<char> text;  // a line not held whole elsewhere
  std::int64_t number = 0;  // in its file; 0 when not from a file

  // A blank outside 1..length.
  char at(Position pos) const { return pos >= 1 && pos <= length ? data[pos - 1] : ' '; }
  std::string_view view() const { return {data, static_cast<std::size_t>(length)}; }
  // Positions p to p+len-1 clipped to the line: the full rules read a missing tail as blanks.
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

// 0 when the line holds no `pattern`.
Position find_substring(const LineRecord& line, std::string_view pattern);

// From `pos` on, the first position with no gap, a gap, or neither digit nor "-"; else length+1.
Position skip_blanks(const LineRecord& line, Position pos);
Position skip_to_blank(const LineRecord& line, Position pos);
Position skip_integer_run(const LineRecord& line, Position pos);

// A field that holds no value, as its report shows it.
struct FieldError {
  IoError code = IoError::kEndOfFile;
  std::int64_t line_number = 0;
  // Positions past the line's end as blanks, cut to 40 characters, then each control byte as
  // \x and two hex digits, so that a file cannot colour or move the user's terminal.
  std::string field;
};

// `  in <file>, line N: "<field>"`
std::string field_context_line(const FieldError& error, std::string_view file_label);

// The value of positions p to p+len-1 (empty when len <= 0) into the target, which a null value
// leaves as it was; false when the field holds no value, `error` then saying why.
bool read_real_field(const LineRecord& line, Position p, Position len, double& target,
                     FieldError& error);
bool read_integer_field_slow(const LineRecord& line, Position p, Position len,
                             std::int32_t& target, FieldError& error);

inline bool read_integer_field(const LineRecord& line, Position p, Position len,
                               std::int32_t& target, FieldError& error) {
  if (p >= 1 && len > 0 && p + len - 1 <= line.length &&
      read_plain_integer({line.data + (p - 1), static_cast<std::size_t>(len)}, target)) {
    return true;
  }
  return read_integer_field_slow(line, p, len, target, error);
}

}  // namespace hkl
