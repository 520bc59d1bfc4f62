#pragma once
// Comments in TOPAS files: a "'" starts a comment that runs to the end of its line, except
// inside double-quoted text (a phase name, say), where it is just a character.

#include <cstddef>
#include <string_view>

namespace topas_text {

// The part of `line` before its comment: the whole line when it holds none.
inline std::string_view text_before_comment(std::string_view line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    // A quote left open runs to the end of the line: no comment starts in it.
    if (line[i] == '\'' && !quoted) return line.substr(0, i);
  }
  return line;
}

// True when `keyword` occurs in `line` before its comment: both tools pass over keywords that a
// comment keeps, as inputs keep old ones there.
inline bool holds_outside_comment(std::string_view line, std::string_view keyword) {
  return text_before_comment(line).find(keyword) != std::string_view::npos;
}

}  // namespace topas_text
