#pragma once
// Lines typed at the console.

#include <string>

namespace hkl {

// Reads one line from standard input (binary: one CR before the LF is dropped). The end of the
// input ends the run with the fatal report (code 24, "CONIN$").
void read_console_line(std::string& line);

}  // namespace hkl
