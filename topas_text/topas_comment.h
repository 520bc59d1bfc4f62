#pragma once
// Comments in TOPAS files: a "'" starts a comment that runs to the end of its line, except
// inside double-quoted text (a phase name, say), where it is just a character.

#include <string_view>

namespace topas_text {

// The part of `line` before its comment: the whole line when it holds none.
std::string_view text_before_comment(std::string_view line);

}  // namespace topas_text
