#pragma once
// The arguments a tool was started with.

#include <string>
#include <vector>

namespace platform {

// The arguments after the program's own name. On Windows they come from the wide command line,
// each in UTF-8: the narrow argv holds them in the ANSI code page, where a character it lacks
// becomes a look-alike ("δ" turns into "d") and would name another file. Elsewhere argv as it
// is. Empty when Windows cannot split the command line (out of memory).
std::vector<std::string> command_line_arguments(int argc, char** argv);

}  // namespace platform
