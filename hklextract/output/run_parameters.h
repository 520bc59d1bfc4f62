#pragma once
// The two run-parameter files of the downstream program, in the working directory.

#include <string_view>

#include "io/output_file.h"

namespace hkl {

inline constexpr std::string_view kParameterInputName = "parameter_input.asc";
inline constexpr std::string_view kAdvancedName = "advanced.asc";

// The correlation cutoff that advanced.asc sets, in percent: from it on the downstream program
// treats two intensities as correlated.
inline constexpr std::string_view kCorrelationCutoff = "40";

// Created when missing and not cut, without buffering; a failure ends the run with the report.
void open_run_parameter_file(OutputFile& file, std::string_view name);

// parameter_input.asc in place of the open file's old contents. On Windows the name goes in the
// ANSI code page; one the code page cannot spell in UTF-8, with a warning on the console.
void write_parameter_input(OutputFile& file, std::string_view reflection_name_as_typed,
                           char crystal_letter);

// advanced.asc likewise, with the esd rescale factor of the goodness of fit.
void write_advanced(OutputFile& file, double goodness_of_fit);

double rescale_factor(double goodness_of_fit);

}  // namespace hkl
