#pragma once
// The answers of the dialogue: those given on the command line, one for each question in the
// order the questions come, and then the lines of the console.

#include <span>
#include <string>

#include "console_input.h"

namespace hkl {

struct DialogueAnswers {
  std::span<const std::string> from_command_line;  // those not used yet
};

// The answer to the question whose prompt was just written: the next answer of the command
// line, then written after the prompt with its line end as a typed answer shows on the console,
// so that the console reads the same either way; when none is left, a line read from the
// console (console_input.h).
void read_answer(DialogueAnswers& answers, ConsoleInput& console, std::string& answer);

}  // namespace hkl
