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

}  // namespace topas_text
