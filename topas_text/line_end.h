#pragma once
// The line ends of both tools: every line they write ends with CR LF, as on the Windows console
// they were made for, and a line they read ends at a line feed, one carriage return directly
// before it belonging to the line end (a file saved on Windows reads as the same file saved on
// Linux).

#include <cstddef>
#include <string_view>

namespace topas_text {

inline constexpr std::string_view kLineEnd = "\r\n";

// The length of a line read up to its line feed (the feed not included), without the one
// carriage return directly before that feed; a carriage return anywhere else is an ordinary
// character.
constexpr std::size_t length_before_line_end(std::string_view line_before_feed) {
  return line_before_feed.ends_with('\r') ? line_before_feed.size() - 1 : line_before_feed.size();
}

}  // namespace topas_text
