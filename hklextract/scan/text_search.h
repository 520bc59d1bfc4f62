#pragma once
// The text primitives of every line scanner.

#include <string_view>

#include "line_record.h"

namespace hkl {

// The two characters that every scanner and field reader passes over as a gap.
inline bool is_blank_or_tab(char c) { return c == ' ' || c == '\t'; }

// 1-based position of the leftmost occurrence of `pattern` in the first `n` characters of
// `text`; 0 when there is none, when n is 0 or negative, or when n is shorter than the pattern.
Position find_substring(std::string_view text, Position n, std::string_view pattern);

inline Position find_substring(const LineRecord& line, std::string_view pattern) {
  return find_substring(line.view(), line.length, pattern);
}

// True when positions j and j+1 of the line hold the two characters of `pattern`
// (positions past the line's end read as blanks).
bool matches_at(const LineRecord& line, Position j, std::string_view pattern);

// The scans below stop at the first position from `pos` on that holds what they look for, or
// at length+1 when the rest of the line has none.

// The first position that holds neither a blank nor a tab.
Position skip_blanks(const LineRecord& line, Position pos);

// The first position that holds a blank or a tab.
Position skip_to_blank(const LineRecord& line, Position pos);

// The first position that holds neither a digit nor "-": the end of the run from which the
// integer columns of a reflection line and the first row number of the matrix are cut.
Position skip_integer_run(const LineRecord& line, Position pos);

}  // namespace hkl
