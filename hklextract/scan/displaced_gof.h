#pragma once
// The goodness of fit where TOPAS writes it: the last keyword of its fit statistics line, after
// other text, where pass 1 does not take it. Found only to tell the user where it is.

#include <string_view>

namespace hkl {

// The value text of the first "gof" on the line that stands outside a comment, has the line's
// start, a blank or a tab right before it, a blank or a tab right after it, and then, past
// those blanks and tabs, a decimal number up to the next blank, tab or the line's end. Empty
// when the line holds no such gof.
std::string_view displaced_gof_value(std::string_view line);

}  // namespace hkl
