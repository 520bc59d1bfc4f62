#pragma once
// The two run-parameter files of the downstream program, written in the working directory.

#include <array>
#include <cstdint>
#include <string_view>

namespace hkl {

inline constexpr int kRunParameterChannel = 13;

// The crystal-system options, one line each, as the console menu and parameter_input.asc list
// them; the letter stands in column 6.
inline constexpr std::array<std::string_view, 9> kCrystalSystemOptions = {
    "     o - orthorhombic ",
    "     b - monoclinic (unique axis b)",
    "     c - monoclinic (unique axis c)",
    "     a - monoclinic (unique axis a)",
    "     t - tetragonal",
    "     r - trigonal (hexagonal axis settings assumed)",
    "     h - hexagonal",
    "     x - trigonal and hexagonal together",
    "     d - cubic",
};

// parameter_input.asc: `name_field` is the reflection file name as typed padded with blanks
// (to 128 at least); line 6 holds its first typed_length + 4 characters.
void write_parameter_input(std::string_view name_field, std::int32_t typed_length,
                           char crystal_letter);

// advanced.asc, with the esd rescale factor computed from the goodness of fit.
void write_advanced(double goodness_of_fit);

// The rescale factor: the goodness of fit times 0.9 as single precision holds it.
double rescale_factor(double goodness_of_fit);

}  // namespace hkl
