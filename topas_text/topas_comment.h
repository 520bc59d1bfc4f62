#pragma once
// Comments in TOPAS files: a "'" starts a comment that runs to the end of its line, except
// inside double-quoted text (a phase name, say), where it is just a character.

#include <string_view>

namespace topas_text {

// The part of `line` before its comment: the whole line when it holds none.
std::string_view text_before_comment(std::string_view line);

// True when `keyword` occurs in `line` before its comment: both tools pass over keywords that a
// comment keeps, as inputs keep old ones there.
bool holds_outside_comment(std::string_view line, std::string_view keyword);

}  // namespace topas_text
