#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The arguments after the program's name, on Windows from the wide command line in UTF-8: the
// narrow argv has them in the ANSI code page, where "δ" becomes "d" and names another file.
// Empty when Windows cannot split the command line (out of memory).
std::vector<std::string> command_line_arguments(int argc, char** argv);

// An argument that begins with "-": far likelier a mistyped option ("--verison") than a file.
bool looks_like_option(std::string_view argument);

// The help lines for the one argument "--help", "-h" or the Windows "/?", the tool's name, a blank
// and the version for "--version", each line ended as the system ends lines (CR LF on Windows)
// for scripts to read as their own; none when the arguments ask for the work.
std::optional<std::string> request_reply(const std::vector<std::string>& arguments,
                                         std::string_view tool,
                                         std::span<const std::string_view> help_lines);

}  // namespace platform
