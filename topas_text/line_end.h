#pragma once
// Every line both tools write ends with CR LF, as on the Windows console they were made for; a
// line read ends at a line feed, so that a file saved on Windows reads as one saved on Linux.

#include <cstddef>
#include <string_view>

namespace topas_text {

inline constexpr std::string_view kLineEnd = "\r\n";

// Without the one carriage return directly before the line feed; any other is a character.
constexpr std::size_t length_before_line_end(std::string_view line_before_feed) {
  return line_before_feed.ends_with('\r') ? line_before_feed.size() - 1 : line_before_feed.size();
}

}  // namespace topas_text
