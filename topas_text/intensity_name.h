#pragma once
// The names of the refinable intensities: the one contract between the two tools. topas2brisal
// names each intensity of the reflection list with this prefix and its decimal number; hklextract
// finds the reflection lines and the matrix rows of the intensities by it.

#include <string_view>

namespace topas_text {

inline constexpr std::string_view kIntensityNamePrefix = "INT";

}  // namespace topas_text
