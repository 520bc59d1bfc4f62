#pragma once
// The two run-parameter files of the downstream program, written in the working directory.

#include <string_view>

namespace hkl {

// The names of the two files, in the working directory.
inline constexpr std::string_view kParameterInputName = "parameter_input.asc";
inline constexpr std::string_view kAdvancedName = "advanced.asc";

// parameter_input.asc, naming the reflection file as typed and the crystal-system letter. On
// Windows the name is written in the ANSI code page; one the code page cannot spell is written
// in UTF-8, with a warning line on the console.
void write_parameter_input(std::string_view reflection_name_as_typed, char crystal_letter);

// advanced.asc, with the esd rescale factor computed from the goodness of fit.
void write_advanced(double goodness_of_fit);

// The rescale factor: the goodness of fit times 0.9 as single precision holds it.
double rescale_factor(double goodness_of_fit);

}  // namespace hkl
