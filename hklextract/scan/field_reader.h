#pragma once
// A line of the TOPAS output file by 1-based position, and the value of a field or its error.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "field_rules.h"
#include "topas_text/line_reader.h"

namespace hkl {

using topas_text::LineRecord;
using topas_text::Position;

// 0 when the line holds no `pattern`.
Position find_substring(const LineRecord& line, std::string_view pattern);

// From `pos` on, the first position with no gap, a gap, or neither digit nor "-"; else length+1.
Position skip_blanks(const LineRecord& line, Position pos);
Position skip_to_blank(const LineRecord& line, Position pos);
Position skip_integer_run(const LineRecord& line, Position pos);

// Enough of a field's text for the user to recognise it on the line.
inline constexpr std::size_t kShownFieldWidth = 40;

// A field that holds no value, as its report shows it, held without memory.
struct FieldError {
  IoError code = IoError::kEndOfFile;
  std::int64_t line_number = 0;
  // Positions past the line's end as blanks, cut to kShownFieldWidth characters, then each
  // control byte as \x and two hex digits, so that a file cannot colour or move the terminal.
  char shown[4 * kShownFieldWidth] = {};
  std::size_t shown_size = 0;

  std::string_view field() const { return {shown, shown_size}; }
};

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
