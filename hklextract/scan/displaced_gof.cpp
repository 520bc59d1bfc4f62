/*
 * Finds a goodness of fit that stands behind other text on a line and returns its number as
 * written. Occurrences of the keyword are tried from left to right: one counts when it starts
 * before the comment, has gaps around it and is followed by a word that is a decimal number as a
 * whole.
 */
#include "displaced_gof.h"

#include "field_rules.h"
#include "topas_scanner.h"
#include "topas_text/topas_comment.h"

namespace hkl {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// [sign] digits [. digits], at least one digit, then optionally e or E, [sign] and digits.
bool is_decimal_number(std::string_view text) {
  std::size_t p = 0;
  const auto skip_sign = [&] {
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) ++p;
  };
  const auto skip_digits = [&] {
    const std::size_t first = p;
    while (p < text.size() && is_digit(text[p])) ++p;
    return p - first;
  };
  skip_sign();
  std::size_t mantissa_digits = skip_digits();
  if (p < text.size() && text[p] == '.') {
    ++p;
    mantissa_digits += skip_digits();
  }
  // Digits on both sides of the point count together, so "1." and ".5" pass while "." and "+"
  // fail.
  if (mantissa_digits == 0) return false;
  if (p < text.size() && (text[p] == 'e' || text[p] == 'E')) {
    ++p;
    skip_sign();
    if (skip_digits() == 0) return false;
  }
  // Text left over fails the word: "1.27x" stops with p at 4 of 5.
  return p == text.size();
}

}  // namespace

std::string_view displaced_gof_value(std::string_view line) {
  // Where the comment starts is looked for only once a gof stands on the line.
  std::size_t code_end = std::string_view::npos;
  for (std::size_t at = line.find(kGofKeyword); at != std::string_view::npos;
       at = line.find(kGofKeyword, at + 1)) {
    if (code_end == std::string_view::npos) {
      code_end = topas_text::text_before_comment(line).size();
    }
    // Later finds lie further right, so they would be in the comment too.
    if (at >= code_end) break;
    const std::size_t after = at + kGofKeyword.size();
    if ((at > 0 && !is_blank_or_tab(line[at - 1])) || after >= line.size() || !is_blank_or_tab(line[after])) {
      continue;
    }
    std::size_t value_start = after;
    while (value_start < line.size() && is_blank_or_tab(line[value_start])) ++value_start;
    std::size_t value_end = value_start;
    while (value_end < line.size() && !is_blank_or_tab(line[value_end])) ++value_end;
    const std::string_view value = line.substr(value_start, value_end - value_start);
    // The view points into the caller's line and is valid only as long as that text.
    if (is_decimal_number(value)) return value;
  }
  return {};
}

}  // namespace hkl
