#pragma once
// What hklextract says of itself when asked: its help and its version.

#include <string>

namespace hkl {

// The help, every line ended with CR LF: what the tool does, how to call it, what it asks and
// writes, its exit statuses and where the README is.
std::string help_text();

// The tool's name, a blank and its version, with the line end.
std::string version_line();

}  // namespace hkl
