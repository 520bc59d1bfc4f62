#pragma once
// The help of hklextract, which --help, -h or /? shows.

#include <span>
#include <string_view>

namespace hkl {

// The lines of the help, without their line ends: what the tool does, how to call it, what it
// asks and writes, its exit statuses and where the README is: beside the program on Windows,
// otherwise, on the last line, the README installed in the configured documentation folder.
std::span<const std::string_view> help_lines();

}  // namespace hkl
