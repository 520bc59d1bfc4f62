#pragma once
// The help of hklextract, which --help, -h or /? shows.

#include <span>
#include <string_view>

namespace hkl {

// Without their line ends.
std::span<const std::string_view> help_lines();

}  // namespace hkl
