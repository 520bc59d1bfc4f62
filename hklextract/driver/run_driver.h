#pragma once
// The whole run of hklextract: dialogue, three passes, writing, crystal system, run parameters.

#include <span>
#include <string>

namespace hkl {

// Runs the extraction on the console and gives the exit status, every report written. The
// answers of the command line answer the first questions (answer_reader.h).
int run_extraction(std::span<const std::string> command_line_answers);

}  // namespace hkl
