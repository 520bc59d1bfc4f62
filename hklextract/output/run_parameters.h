#pragma once
// The two run-parameter files of the downstream program, in the working directory.

#include <optional>
#include <string_view>

#include "io/output_file.h"

namespace hkl {

inline constexpr std::string_view kParameterInputName = "parameter_input.asc";
inline constexpr std::string_view kAdvancedName = "advanced.asc";

// In percent: from it on the downstream program treats two intensities as correlated.
inline constexpr std::string_view kCorrelationCutoff = "40";

// Made when missing and not cut, without a buffer.
[[nodiscard]] std::optional<IoFailure> open_run_parameter_file(OutputFile& file,
                                                               std::string_view name);

// False when the write failed. On Windows the name in the ANSI code page; one that it cannot
// spell in UTF-8 (`name_in_utf8`).
bool write_parameter_input(OutputFile& file, std::string_view reflection_name_as_typed,
                           char crystal_letter, bool& name_in_utf8);

bool write_advanced(OutputFile& file, double goodness_of_fit);

double rescale_factor(double goodness_of_fit);

}  // namespace hkl
