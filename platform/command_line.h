#pragma once
// The arguments a tool was started with.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The arguments after the program's own name. On Windows they come from the wide command line,
// each in UTF-8: the narrow argv holds them in the ANSI code page, where a character it lacks
// becomes a look-alike ("δ" turns into "d") and would name another file. Elsewhere argv as it
// is. Empty when Windows cannot split the command line (out of memory).
std::vector<std::string> command_line_arguments(int argc, char** argv);

// What a command line asks of a tool besides its work: its help, with the words that console
// tools of both systems take for it ("--help", "-h", the Windows "/?"), or its version
// ("--version"). Only a word that is the one argument asks; anything else is kWork.
enum class CommandLineRequest { kWork, kHelp, kVersion };
CommandLineRequest command_line_request(const std::vector<std::string>& arguments);

// An argument that a tool takes for an option it does not know: one that begins with "-". Files
// with such names are rare, and the argument is far likelier a mistyped option ("--verison"),
// which must not be taken for a file name.
bool looks_like_option(std::string_view argument);

// What the tool named `tool` writes for a request: the help of `help_lines`, or the tool's name,
// a blank and the project's version; each line ended with the system's own line end (CR LF on
// Windows, LF elsewhere), so that scripts and shells read them as their own lines.
std::string request_reply(CommandLineRequest request, std::string_view tool,
                          std::span<const std::string_view> help_lines);

}  // namespace platform
