#pragma once
// The rules by which the characters of one field become one value: a pure layer that returns
// the outcome and never ends the run.

#include <cstdint>
#include <string_view>

#include "output/fatal_report.h"

namespace hkl {

enum class FieldStatus { kValue, kNull, kError };

template <typename T>
struct FieldOutcome {
  FieldStatus status = FieldStatus::kValue;
  T value{};
  IoError error = IoError::kEndOfFile;  // meaningful when status is kError
};

// The full rules for a signed 32-bit integer target and for a double target.
FieldOutcome<std::int32_t> convert_integer_field(std::string_view field);
FieldOutcome<double> convert_real_field(std::string_view field);

// The common matrix field (blanks, an optional "-", then digits to the field's end), read
// without building anything. Returns false for any other field, which then goes to the
// full rules; when it returns true the value is exactly what the full rules give.
inline bool read_plain_integer(std::string_view field, std::int32_t& value) {
  std::size_t i = 0;
  const std::size_t n = field.size();
  while (i < n && field[i] == ' ') ++i;
  bool negative = false;
  if (i < n && field[i] == '-') {
    negative = true;
    ++i;
  }
  if (i == n || n - i > 9) return false;  // no digit, or too many to be sure of the range
  std::int32_t magnitude = 0;
  for (; i < n; ++i) {
    const unsigned digit = static_cast<unsigned char>(field[i]) - unsigned{'0'};
    if (digit > 9) return false;
    magnitude = magnitude * 10 + static_cast<std::int32_t>(digit);
  }
  value = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace hkl
