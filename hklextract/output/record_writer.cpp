#include "record_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "topas_text/line_end.h"

namespace hkl {
namespace {

void append_asterisks(std::string& out, int width) {
  out.append(static_cast<std::size_t>(std::max(width, 0)), '*');
}

// Inline: it runs for every field of every record, and a call costs more than its own work.
inline void append_right_aligned(std::string& out, std::string_view text, int width) {
  if (width < 0 || text.size() > static_cast<std::size_t>(width)) {
    append_asterisks(out, width);
    return;
  }
  out.append(static_cast<std::size_t>(width) - text.size(), ' ');
  out += text;
}

void append_special(std::string& out, double value, int width) {
  if (std::isnan(value)) return append_right_aligned(out, "NaN", width);
  if (value > 0) return append_right_aligned(out, width >= 8 ? "Infinity" : "Inf", width);
  append_right_aligned(out, width >= 9 ? "-Infinity" : "-Inf", width);
}

}  // namespace

void append_integer(std::string& out, std::int32_t value, int width) {
  char digits[12];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  append_right_aligned(out, {digits, static_cast<std::size_t>(result.ptr - digits)}, width);
}

void append_fixed(std::string& out, double value, int width, int decimals) {
  if (!std::isfinite(value)) return append_special(out, value, width);
  decimals = std::max(decimals, 0);
  const std::size_t columns = static_cast<std::size_t>(std::max(width, 0));
  // {fmt} rounds the exact binary value, a tie to even, with no memory of its own ({fmt} 9). Its
  // digits, less a 0 before the point, must fit; the reflection file's fields allocate nothing.
  std::string rounded(columns + 1, '\0');
  const auto result =
      fmt::format_to_n(rounded.data(), rounded.size(), "{:.{}f}", std::fabs(value), decimals);
  if (result.size > rounded.size()) return append_asterisks(out, width);
  const std::string_view digits(rounded.data(), result.size);
  const std::size_t point = std::min(digits.find('.'), digits.size());
  const std::string_view integer_part = digits.substr(0, point);
  const std::string_view fraction = point < digits.size() ? digits.substr(point + 1) : "";
  const bool integer_part_is_zero = integer_part == "0";
  const bool is_zero =
      integer_part_is_zero && fraction.find_first_not_of('0') == std::string_view::npos;

  const bool minus = std::signbit(value) && !is_zero;
  std::size_t size = (minus ? 1 : 0) + (integer_part_is_zero ? 0 : integer_part.size()) + 1 +
                     fraction.size();
  if (size > columns) return append_asterisks(out, width);
  const bool leading_zero = integer_part_is_zero && size < columns;
  if (leading_zero) ++size;
  out.append(columns - size, ' ');
  if (minus) out += '-';
  if (!integer_part_is_zero || leading_zero) out += integer_part;
  out += '.';
  out += fraction;
}

void append_lines(std::string& out, std::string_view text) {
  for (const char c : text) {
    if (c == '\n') {
      out += topas_text::kLineEnd;
    } else {
      out += c;
    }
  }
}

}  // namespace hkl
