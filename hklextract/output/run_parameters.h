#pragma once
// The two run-parameter files of the downstream program, written in the working directory.

#include <cstdint>
#include <string_view>

namespace hkl {

inline constexpr int kRunParameterChannel = 13;

// parameter_input.asc: `name_field` is the reflection file name as typed padded with blanks
// (to 128 at least); line 6 holds its first typed_length + 4 characters.
void write_parameter_input(std::string_view name_field, std::int32_t typed_length,
                           char crystal_letter);

// advanced.asc, with the esd rescale factor computed from the goodness of fit.
void write_advanced(double goodness_of_fit);

// The rescale factor: the goodness of fit times 0.9 as single precision holds it.
double rescale_factor(double goodness_of_fit);

}  // namespace hkl
