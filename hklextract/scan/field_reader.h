#pragma once
// The fields of a line of the TOPAS output file by 1-based position: how a field's characters
// become a value, and the error of a field that holds none.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "io/io_error.h"
#include "topas_text/line_reader.h"

namespace hkl {

// The gap that every scanner and field reader passes over.
inline bool is_blank_or_tab(char c) { return c == ' ' || c == '\t'; }

// Longer runs' values are not taken: 18 digits are exact in 64 bits.
inline constexpr std::size_t kLongestValuedDigitRun = 18;

struct DigitRun {
  std::size_t length = 0;  // how many digits the text starts with
  std::int64_t value = 0;  // the value of the first kLongestValuedDigitRun of them
};

// Of a row label, an intensity name or a plain integer.
constexpr DigitRun read_digit_run(std::string_view text) {
  DigitRun run;
  for (; run.length < text.size(); ++run.length) {
    const unsigned digit = static_cast<unsigned char>(text[run.length]) - unsigned{'0'};
    if (digit > 9) break;
    if (run.length < kLongestValuedDigitRun) run.value = run.value * 10 + digit;
  }
  return run;
}

enum class FieldStatus { kValue, kNull, kError };

template <typename T>
struct FieldOutcome {
  FieldStatus status = FieldStatus::kValue;
  T value{};
  IoError error = IoError::kEndOfFile;  // meaningful when status is kError
};

FieldOutcome<std::int32_t> convert_integer_field(std::string_view field);
FieldOutcome<double> convert_real_field(std::string_view field);

// The first character in the lowest byte.
inline std::uint32_t field_word(const char* field) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint32_t word;
    std::memcpy(&word, field, 4);  // one load
    return word;
  } else {
    std::uint32_t word = 0;
    for (int i = 3; i >= 0; --i) word = (word << 8) | static_cast<unsigned char>(field[i]);
    return word;
  }
}

// The common matrix field, blanks, an optional "-" and digits to its end, exactly as the full
// rules read it. No branch: the blanks and the sign vary at random from field to field, and a
// loop over many fields becomes vector code.
inline bool read_plain_integer4_word(std::uint32_t word, std::int32_t& value) {
  // Per byte, without carries between bytes: the high bit is set where the byte is no digit.
  const std::uint32_t digit_values = word ^ 0x30303030u;
  const std::uint32_t not_digit =
      (((digit_values & 0x7F7F7F7Fu) + 0x76767676u) | digit_values) & 0x80808080u;
  const std::uint32_t prefix = (not_digit >> 7) * 0xFFu;  // 0xFF in each byte that is no digit
  // The run from the first byte (prefix + 1 a power of two), the last a digit.
  const std::uint32_t plain_shape = (prefix & ((prefix + 1) | 0x80000000u)) == 0;
  // Blanks, the last of them perhaps a "-" ("-" ^ " " is 0x0D).
  const std::uint32_t minus_at_last_of_prefix = (prefix ^ (prefix >> 8)) & 0x0D0D0D0Du;
  const std::uint32_t not_blank = (word ^ 0x20202020u) & prefix;
  const std::uint32_t negative = not_blank != 0;
  const std::uint32_t plain_sign = (not_blank == 0) | (not_blank == minus_at_last_of_prefix);
  // d0 d1 d2 d3 become (10 d0 + d1) * 100 + 10 d2 + d3.
  std::uint32_t digits = digit_values & ~prefix;
  digits = (digits * 10 + (digits >> 8)) & 0x00FF00FFu;
  const auto magnitude = static_cast<std::int32_t>((digits & 0xFFu) * 100 + (digits >> 16));
  const std::int32_t sign_mask = -static_cast<std::int32_t>(negative);
  value = (magnitude ^ sign_mask) - sign_mask;
  return (plain_shape & plain_sign) != 0;
}

// False for any other field, which goes to the full rules.
inline bool read_plain_integer(std::string_view field, std::int32_t& value) {
  if (field.size() == 4) {
    std::int32_t plain = 0;
    if (!read_plain_integer4_word(field_word(field.data()), plain)) return false;
    value = plain;
    return true;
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
  const DigitRun digits = read_digit_run(field.substr(i));
  if (digits.length != n - i) return false;
  const auto magnitude = static_cast<std::int32_t>(digits.value);
  value = negative ? -magnitude : magnitude;
  return true;
}

using topas_text::LineRecord;
using topas_text::Position;

// 0 when the line holds no `pattern`.
Position find_substring(const LineRecord& line, std::string_view pattern);

// From `pos` on, the first position with no gap, a gap, or neither digit nor "-"; else length+1.
Position skip_blanks(const LineRecord& line, Position pos);
Position skip_to_blank(const LineRecord& line, Position pos);
Position skip_integer_run(const LineRecord& line, Position pos);

inline constexpr std::size_t kShownFieldWidth = 40;

struct FieldError {
  IoError code = IoError::kEndOfFile;
  std::int64_t line_number = 0;
  // Cut to kShownFieldWidth characters, each control byte then as \x and two hex digits, so that
  // a file cannot colour or move the terminal; past the line's end blanks.
  char shown[4 * kShownFieldWidth] = {};
  std::size_t shown_size = 0;

  std::string_view field() const { return {shown, shown_size}; }
};

// Positions p to p+len-1 into the target, which a null value leaves; false, with `error`, for a
// field without a value.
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
