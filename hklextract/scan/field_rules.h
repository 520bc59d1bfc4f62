#pragma once
// The rules by which the characters of one field become one value: a pure layer that returns
// the outcome and never ends the run.

#include <bit>
#include <cstdint>
#include <cstring>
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

// The common matrix field of four characters as one 32-bit word, character i in byte i: the
// number of blanks before a value varies from field to field, so a branch per character would
// be mispredicted all the time. Same contract as read_plain_integer below.
inline bool read_plain_integer4(const char* field, std::int32_t& value) {
  std::uint32_t word;
  std::memcpy(&word, field, 4);
  // Per byte, without carries between bytes: the high bit is set where the byte is no digit.
  const std::uint32_t digit_values = word ^ 0x30303030u;
  const std::uint32_t not_digit =
      (((digit_values & 0x7F7F7F7Fu) + 0x76767676u) | digit_values) & 0x80808080u;
  // The bytes before the digits must be a run from the first byte: blanks, the last may be "-".
  const std::uint32_t prefix = (not_digit >> 7) * 0xFFu;
  const std::uint32_t minus_at_last_of_prefix = (prefix ^ (prefix >> 8)) & 0x0D0D0D0Du;
  const std::uint32_t not_blank = (word ^ 0x20202020u) & prefix;  // "-" ^ " " is 0x0D
  const bool negative = not_blank != 0;
  // Bitwise rather than logical operators, and the sign as a mask: the signs of the values
  // are random, and a branch on them would be mispredicted half the time.
  const unsigned refused = static_cast<unsigned>((prefix & (prefix + 1)) != 0) |
                           static_cast<unsigned>(prefix == 0xFFFFFFFFu) |
                           (static_cast<unsigned>(negative) &
                            static_cast<unsigned>(not_blank != minus_at_last_of_prefix));
  if (refused != 0) return false;
  // Pairs of digits, then the two pairs: d0 d1 d2 d3 become (10 d0 + d1) * 100 + 10 d2 + d3.
  std::uint32_t digits = digit_values & ~prefix;
  digits = (digits * 10 + (digits >> 8)) & 0x00FF00FFu;
  const auto magnitude = static_cast<std::int32_t>((digits & 0xFFu) * 100 + (digits >> 16));
  const std::int32_t sign_mask = -static_cast<std::int32_t>(negative);
  value = (magnitude ^ sign_mask) - sign_mask;
  return true;
}

// The common matrix field (blanks, an optional "-", then digits to the field's end), read
// without building anything. Returns false for any other field, which then goes to the
// full rules; when it returns true the value is exactly what the full rules give.
inline bool read_plain_integer(std::string_view field, std::int32_t& value) {
  if constexpr (std::endian::native == std::endian::little) {
    if (field.size() == 4) return read_plain_integer4(field.data(), value);
  }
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
