#pragma once
// The help of topas2brisal, which --help, -h or /? shows.

#include <span>
#include <string_view>

namespace topas2brisal {

// The lines of the help, without their line ends; the last tells where the README is: beside the
// program on Windows, else in the documentation folder configured for the install.
std::span<const std::string_view> help_lines();

}  // namespace topas2brisal
