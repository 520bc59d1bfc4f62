#pragma once
// Lines typed at the console.

#include <string>

namespace hkl {

// Reads one line from standard input (binary: one CR before the LF is dropped). The end of the
// input ends the run with the fatal report (code 24, "CONIN$"). A pipe or a file may begin
// with a byte order mark: UTF-8's is skipped, UTF-16's makes every line the same characters
// in UTF-8 (answer_bytes.h). On Windows the line is UTF-8: the characters typed at a console
// window, or the bytes of a pipe or a file, taken in the ANSI code page when they are not
// UTF-8.
void read_console_line(std::string& line);

}  // namespace hkl
