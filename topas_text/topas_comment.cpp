#include "topas_comment.h"

namespace topas_text {

std::string_view text_before_comment(std::string_view line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    // A quote left open runs to the end of the line: no comment starts in it.
    if (line[i] == '\'' && !quoted) return line.substr(0, i);
  }
  return line;
}

bool holds_outside_comment(std::string_view line, std::string_view keyword) {
  return text_before_comment(line).find(keyword) != std::string_view::npos;
}

}  // namespace topas_text
