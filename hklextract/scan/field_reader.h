#pragma once
// Reading one value from a field of the current line; a field that holds no valid value ends
// the run with the fatal report, followed by the file, line number and field text.

#include <cstdint>

#include "field_rules.h"
#include "line_record.h"

namespace hkl {

// What a field that does not convert is when the file its line came from has changed since it
// was opened: the line may hold the start of one content and the rest of another, and a report
// of it would point at text that the user never wrote. Thrown instead of the report; the
// driver decides how the run ends.
struct SourceChangedUnderField {};

// Ends the run for a failed read of field (p, len) of `line`, or throws SourceChangedUnderField.
[[noreturn]] void report_field_failure(IoError error, const LineRecord& line, Position p,
                                       Position len);

// Reads one value from positions p to p+len-1 (len of 0 or less is an empty field) into the
// target; a null value leaves the target as it was.
void read_real_field(const LineRecord& line, Position p, Position len, double& target);
void read_integer_field_slow(const LineRecord& line, Position p, Position len,
                             std::int32_t& target);

inline void read_integer_field(const LineRecord& line, Position p, Position len,
                               std::int32_t& target) {
  if (p >= 1 && len > 0 && p + len - 1 <= line.length &&
      read_plain_integer({line.data + (p - 1), static_cast<std::size_t>(len)}, target)) {
    return;
  }
  read_integer_field_slow(line, p, len, target);
}

}  // namespace hkl
