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
  const std::size_t columns = static_cast<std::size_t>(std::max(width, 0));
  // {fmt} rounds the exact binary value, a tie to even, with no memory of its own ({fmt} 9); "#"
  // keeps the point after 0 decimals. The digits, less a 0 before the point, must fit; the
  // reflection file's fields allocate nothing.
  std::string rounded(columns + 1, '\0');
  const auto result = fmt::format_to_n(rounded.data(), rounded.size(), "{:#.{}f}",
                                       std::fabs(value), std::max(decimals, 0));
  if (result.size > rounded.size()) return append_asterisks(out, width);
  std::string_view digits(rounded.data(), result.size);
  const bool minus = std::signbit(value) && digits.find_first_not_of("0.") != digits.npos;
  const std::size_t sign_width = minus ? 1 : 0;
  if (digits.starts_with("0.") && sign_width + digits.size() > columns) digits.remove_prefix(1);
  if (sign_width + digits.size() > columns) return append_asterisks(out, width);
  out.append(columns - sign_width - digits.size(), ' ');
  if (minus) out += '-';
  out += digits;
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
