#pragma once
// Lines typed at the console.

#include <string>

#include "answer_bytes.h"
#include "platform/console.h"

namespace hkl {

// What standard input has handed over and not yet been read as a line, for the run's one
// reader of it.
struct ConsoleInput {
  AnswerInput answers;                // a pipe or a file
  platform::ConsoleLinesAhead window;  // a console window
};

// Reads one line from standard input (binary: one CR before the LF is dropped). The end of the
// input ends the run with the fatal report (code 24, "CONIN$"). A pipe or a file may begin
// with a byte order mark: UTF-8's is skipped, UTF-16's makes every line the same characters
// in UTF-8 (answer_bytes.h). On Windows the line is UTF-8: the characters typed at a console
// window, or the bytes of a pipe or a file, taken in the ANSI code page when they are not
// UTF-8.
void read_console_line(ConsoleInput& input, std::string& line);

}  // namespace hkl
