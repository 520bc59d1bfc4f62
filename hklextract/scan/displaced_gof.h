#pragma once
// The goodness of fit where TOPAS writes it, after other text on its fit statistics line, where
// pass 1 does not take it: found only to tell the user where it is.

#include <string_view>

namespace hkl {

// The value of the first "gof" outside a comment with the line's start or a gap before it and a
// gap after it, then a decimal number up to the next gap or the line's end; empty when none.
std::string_view displaced_gof_value(std::string_view line);

}  // namespace hkl
