#pragma once
// The text primitives of every line scanner.

#include <string_view>

#include "line_record.h"

namespace hkl {

// 1-based position of the leftmost occurrence of `pattern` in the first `n` characters of
// `text`; 0 when there is none, when n is 0 or negative, or when n is shorter than the pattern.
Position find_substring(std::string_view text, Position n, std::string_view pattern);

inline Position find_substring(const LineRecord& line, std::string_view pattern) {
  return find_substring(line.view(), line.length, pattern);
}

// True when positions j and j+1 of the line hold the two characters of `pattern`
// (positions past the line's end read as blanks).
bool matches_at(const LineRecord& line, Position j, std::string_view pattern);

}  // namespace hkl
