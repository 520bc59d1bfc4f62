#pragma once
// The two run-parameter files of the downstream program, written in the working directory.

#include <string_view>

#include "io/output_file.h"

namespace hkl {

// The names of the two files, in the working directory.
inline constexpr std::string_view kParameterInputName = "parameter_input.asc";
inline constexpr std::string_view kAdvancedName = "advanced.asc";

// The correlation cutoff that advanced.asc sets, in percent: from it on the downstream program
// treats two intensities as correlated.
inline constexpr std::string_view kCorrelationCutoff = "40";

// Opens the run-parameter file `name` in the working directory, created when missing and not
// cut, without buffering (each file reaches the disk in one write); every failure ends the run
// with the report on the run-parameter channel.
void open_run_parameter_file(OutputFile& file, std::string_view name);

// parameter_input.asc, naming the reflection file as typed and the crystal-system letter,
// written to the open file, whose old contents it replaces. On Windows the name is written in
// the ANSI code page; one the code page cannot spell is written in UTF-8, with a warning line
// on the console.
void write_parameter_input(OutputFile& file, std::string_view reflection_name_as_typed,
                           char crystal_letter);

// advanced.asc, with the esd rescale factor computed from the goodness of fit, likewise.
void write_advanced(OutputFile& file, double goodness_of_fit);

// The rescale factor: the goodness of fit times 0.9 as single precision holds it.
double rescale_factor(double goodness_of_fit);

}  // namespace hkl
