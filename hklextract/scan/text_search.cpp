#include "text_search.h"

#include <algorithm>

namespace hkl {

Position find_substring(std::string_view text, Position n, std::string_view pattern) {
  // Past the end of `text` there are only blanks, and no pattern searched for holds one, so
  // the search never needs to look beyond `text`.
  const Position limit = std::clamp<Position>(n, 0, static_cast<Position>(text.size()));
  if (limit < static_cast<Position>(pattern.size())) return 0;
  const std::size_t found = text.substr(0, static_cast<std::size_t>(limit)).find(pattern);
  return found == std::string_view::npos ? 0 : static_cast<Position>(found) + 1;
}

bool matches_at(const LineRecord& line, Position j, std::string_view pattern) {
  return line.at(j) == pattern[0] && line.at(j + 1) == pattern[1];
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
  while (pos <= line.length) {
    const char c = line.at(pos);
    if (c != '-' && (c < '0' || c > '9')) break;
    ++pos;
  }
  return pos;
}

}  // namespace hkl
