#pragma once
// The names of the refinable intensities, the one contract between the two tools: topas2brisal
// names each intensity this prefix and its number, hklextract finds its reflection and row by it.

#include <string_view>

namespace topas_text {

inline constexpr std::string_view kIntensityNamePrefix = "INT";

}  // namespace topas_text
