#pragma once
// File names pasted in quotes: Explorer's "Copy as path" and a file dropped on a Windows console
// give "C:\Users\me\My run.out", a Linux terminal's drop gives '/home/me/My run.out'.

#include <string_view>

namespace hkl {

// The name the user meant: when the typed name, blanks around it dropped, is longer than one
// character and begins and ends with the same quote (" or '), what stands between those two
// quotes; otherwise the name as typed, every other quote part of it.
std::string_view name_between_quotes(std::string_view typed);

}  // namespace hkl
