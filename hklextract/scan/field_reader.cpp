#include "field_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

#include <fast_float/fast_float.h>
#include <fmt/format.h>

namespace hkl {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_sign(char c) { return c == '+' || c == '-'; }

bool is_exponent_letter(char c) {
  return c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q';
}

// The letters that begin INF, INFINITY and NAN in either case.
bool starts_special_value(char c) { return c == 'I' || c == 'i' || c == 'N' || c == 'n'; }

bool ends_value(char c) { return is_blank_or_tab(c) || c == ',' || c == '/' || c == ')'; }

enum class ValueKind { kNull, kTrue, kFalse, kNumber, kSpecial, kError };

struct FirstValue {
  ValueKind kind = ValueKind::kError;
  std::string_view token = {};  // for kNumber and kSpecial
  IoError error = IoError::kEndOfFile;
};

FirstValue error_value(IoError error) { return {ValueKind::kError, {}, error}; }

bool obeys_token_rules(std::string_view token) {
  bool digit_since_sign = false;  // since the token's start or its last sign
  bool seen_dot = false;
  bool seen_exponent = false;
  bool previous_was_sign = false;
  for (const char c : token) {
    const bool sign = is_sign(c);
    if (is_digit(c)) {
      digit_since_sign = true;
    } else if (sign) {
      if (previous_was_sign) return false;
      digit_since_sign = false;
    } else if (c == '.') {
      if (seen_dot) return false;
      seen_dot = true;
    } else if (is_exponent_letter(c)) {
      if (seen_exponent || !digit_since_sign) return false;
      seen_exponent = true;
    } else {
      return false;  // any other character, "(" included: no complex values here
    }
    previous_was_sign = sign;
  }
  return digit_since_sign;
}

// An optional leading sign and digits only, in the signed 32-bit range. from_chars takes no "+",
// and the token rules let no sign follow it.
bool read_integer_form(std::string_view token, std::int32_t& value) {
  if (token.starts_with('+')) token.remove_prefix(1);
  const char* const end = token.data() + token.size();
  const auto [stop, error] = std::from_chars(token.data(), end, value);
  return error == std::errc{} && stop == end;
}

// Past the gap: the first value's kind and token, after repeat marks ("3*7" is 7, "3* " null).
FirstValue first_value(std::string_view field) {
  const std::size_t n = field.size();
  std::size_t i = 0;
  for (;;) {
    while (i < n && is_blank_or_tab(field[i])) ++i;
    if (i == n) return error_value(IoError::kEndOfFile);
    const char c = field[i];
    const char next = i + 1 < n ? field[i + 1] : ' ';
    if (c == ',' || c == '/') return {ValueKind::kNull};
    if (c == 'T' || c == 't' || (c == '.' && (next == 'T' || next == 't'))) {
      return {ValueKind::kTrue};
    }
    if (c == 'F' || c == 'f' || (c == '.' && (next == 'F' || next == 'f'))) {
      return {ValueKind::kFalse};
    }
    if (c == '"' || c == '\'') {
      const bool closed = field.find(c, i + 1) != std::string_view::npos;
      return error_value(closed ? IoError::kConversion : IoError::kSyntax);
    }
    if (c == ')') return error_value(IoError::kSyntax);

    std::size_t end = i;
    if (starts_special_value(c) || (is_sign(c) && starts_special_value(next))) {
      while (end < n && !ends_value(field[end])) ++end;
      return {ValueKind::kSpecial, field.substr(i, end - i)};
    }
    // A number token ends at a "*" too, the mark after a repeat count.
    while (end < n && !ends_value(field[end]) && field[end] != '*') ++end;
    const std::string_view token = field.substr(i, end - i);
    if (token.empty() || !obeys_token_rules(token)) return error_value(IoError::kSyntax);
    if (end == n || field[end] != '*') return {ValueKind::kNumber, token};

    std::int32_t repeat_count = 0;
    if (!read_integer_form(token, repeat_count)) return error_value(IoError::kConversion);
    i = end + 1;
    if (i == n || is_blank_or_tab(field[i])) return {ValueKind::kNull};
  }
}

bool equals_word(std::string_view text, std::string_view lower_word) {
  const auto same = [](char c, char lower) {
    return (c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) == lower;
  };
  return std::equal(text.begin(), text.end(), lower_word.begin(), lower_word.end(), same);
}

FieldOutcome<double> real_value(double value) { return {FieldStatus::kValue, value}; }

FieldOutcome<double> real_error(IoError error) { return {FieldStatus::kError, 0.0, error}; }

// A null, a logical value (T is -1, F is 0) or an error: read alike as an integer and as a real.
template <typename T>
FieldOutcome<T> outcome_of_no_number(const FirstValue& first) {
  switch (first.kind) {
    case ValueKind::kNull: return {FieldStatus::kNull};
    case ValueKind::kTrue: return {FieldStatus::kValue, T{-1}};
    case ValueKind::kFalse: return {FieldStatus::kValue, T{0}};
    default: return {FieldStatus::kError, T{}, first.error};
  }
}

FieldOutcome<double> convert_special_value(std::string_view token) {
  const bool negative = token[0] == '-';
  const std::string_view word = is_sign(token[0]) ? token.substr(1) : token;
  if (equals_word(word, "inf") || equals_word(word, "infinity")) {
    const double infinity = std::numeric_limits<double>::infinity();
    return real_value(negative ? -infinity : infinity);
  }
  if (equals_word(word, "nan")) return real_value(std::numeric_limits<double>::quiet_NaN());
  return real_error(IoError::kConversion);
}

bool is_signed_digit_string(std::string_view text) {
  if (!text.empty() && is_sign(text[0])) text.remove_prefix(1);
  return !text.empty() && std::all_of(text.begin(), text.end(), is_digit);
}

// A token that obeys the token rules: [sign] digits [. digits], then E, D or Q in either case and
// a signed digit string, or a signed digit string alone (1.5-3). The exponent starts at the first
// letter or sign after the first character: what the rules allow besides digits and the dot.
FieldOutcome<double> convert_real_token(std::string_view token) {
  const auto starts_exponent = [](char c) { return !is_digit(c) && c != '.'; };
  const auto exponent_start = static_cast<std::size_t>(
      std::find_if(token.begin() + 1, token.end(), starts_exponent) - token.begin());
  std::string_view mantissa = token.substr(0, exponent_start);
  std::string_view exponent = token.substr(exponent_start);  // its sign and digits, no letter
  if (!exponent.empty()) {
    if (is_exponent_letter(exponent[0])) exponent.remove_prefix(1);
    if (!is_signed_digit_string(exponent)) return real_error(IoError::kConversion);
  }

  // fast_float takes no "+" and knows no D, Q or bare signed exponent: the exponent is spelled
  // after an "e". A mantissa without a digit (".", "-.") it refuses.
  if (mantissa.starts_with('+')) mantissa.remove_prefix(1);
  std::string rewritten;
  std::string_view number = mantissa;
  if (exponent_start < token.size()) {
    rewritten.append(mantissa).append(1, 'e').append(exponent);
    number = rewritten;
  }
  // Past the largest double an infinity, no value; below the smallest subnormal a signed zero:
  // fast_float 4 says result_out_of_range for both.
  double value = 0.0;
  const auto [end, status] =
      fast_float::from_chars(number.data(), number.data() + number.size(), value);
  if ((status != std::errc{} && status != std::errc::result_out_of_range) ||
      end != number.data() + number.size() || std::isinf(value)) {
    return real_error(IoError::kConversion);
  }
  return real_value(value);
}

void show_field(FieldError& error, const LineRecord& line, Position p, Position len) {
  char* shown = error.shown;
  for (Position pos = p; pos < p + std::min(len, Position{kShownFieldWidth}); ++pos) {
    const auto code = static_cast<unsigned char>(line.at(pos));
    shown = code >= 0x20 && code != 0x7F ? fmt::format_to(shown, "{:c}", code)
                                         : fmt::format_to(shown, "\\x{:02x}", code);
  }
  error.shown_size = static_cast<std::size_t>(shown - error.shown);
}

template <typename T>
bool store_outcome(const FieldOutcome<T>& outcome, const LineRecord& line, Position p,
                   Position len, T& target, FieldError& error) {
  if (outcome.status != FieldStatus::kError) {
    if (outcome.status == FieldStatus::kValue) target = outcome.value;
    return true;
  }
  error.code = outcome.error;
  error.line_number = line.number;
  show_field(error, line, p, len);
  return false;
}

}  // namespace

FieldOutcome<double> convert_real_field(std::string_view field) {
  const FirstValue first = first_value(field);
  if (first.kind == ValueKind::kNumber) return convert_real_token(first.token);
  if (first.kind == ValueKind::kSpecial) return convert_special_value(first.token);
  return outcome_of_no_number<double>(first);
}

FieldOutcome<std::int32_t> convert_integer_field(std::string_view field) {
  const FirstValue first = first_value(field);
  if (first.kind == ValueKind::kSpecial) return {FieldStatus::kError, 0, IoError::kConversion};
  if (first.kind != ValueKind::kNumber) return outcome_of_no_number<std::int32_t>(first);
  const auto marks_a_real = [](char c) { return c == '.' || is_exponent_letter(c); };
  if (std::none_of(first.token.begin(), first.token.end(), marks_a_real)) {
    std::int32_t value = 0;
    if (read_integer_form(first.token, value)) return {FieldStatus::kValue, value};
    return {FieldStatus::kError, 0, IoError::kConversion};
  }
  // Truncated toward zero; out of range, the most negative integer.
  const FieldOutcome<double> real = convert_real_token(first.token);
  if (real.status == FieldStatus::kError) return {FieldStatus::kError, 0, real.error};
  const double truncated = std::trunc(real.value);
  if (truncated < -2147483648.0 || truncated > 2147483647.0) {
    return {FieldStatus::kValue, std::numeric_limits<std::int32_t>::min()};
  }
  return {FieldStatus::kValue, static_cast<std::int32_t>(truncated)};
}

Position find_substring(const LineRecord& line, std::string_view pattern) {
  const std::size_t found = line.view().find(pattern);
  return found == std::string_view::npos ? 0 : static_cast<Position>(found) + 1;
}

Position skip_blanks(const LineRecord& line, Position pos) {
  while (pos <= line.length && is_blank_or_tab(line.at(pos))) ++pos;
  return pos;
}

Position skip_to_blank(const LineRecord& line, Position pos) {
  while (pos <= line.length && !is_blank_or_tab(line.at(pos))) ++pos;
  return pos;
}

Position skip_integer_run(const LineRecord& line, Position pos) {
  while (pos <= line.length && (line.at(pos) == '-' || is_digit(line.at(pos)))) ++pos;
  return pos;
}

bool read_real_field(const LineRecord& line, Position p, Position len, double& target,
                     FieldError& error) {
  return store_outcome(convert_real_field(line.field(p, len)), line, p, len, target, error);
}

bool read_integer_field_slow(const LineRecord& line, Position p, Position len,
                             std::int32_t& target, FieldError& error) {
  return store_outcome(convert_integer_field(line.field(p, len)), line, p, len, target, error);
}

}  // namespace hkl
