#include "command_line.h"

#include "tool_version.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>

#include "text_encoding.h"
#endif

namespace platform {

#ifdef _WIN32

std::vector<std::string> command_line_arguments(int, char**) {
  std::vector<std::string> arguments;
  int count = 0;
  LPWSTR* const wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(utf8_from_wide(wide[i]));
  // CommandLineToArgvW returns pointers and strings in one block, so this single call frees both,
  // once the copies are made.
  LocalFree(wide);
  return arguments;
}

#else

std::vector<std::string> command_line_arguments(int argc, char** argv) {
  // With argc 0 both ends are argv and the list is empty; argc 3 gives argv[1] and argv[2].
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

#endif

bool looks_like_option(std::string_view argument) { return argument.starts_with('-'); }

std::optional<std::string> request_reply(const std::vector<std::string>& arguments,
                                         std::string_view tool,
                                         std::span<const std::string_view> help_lines) {
#ifdef _WIN32
  constexpr std::string_view kLineEnd = "\r\n";
#else
  constexpr std::string_view kLineEnd = "\n";
#endif
  const std::string_view word = arguments.size() == 1 ? arguments.front() : std::string_view();
  std::string reply;
  if (word == "--version") {
    reply.append(tool).append(" ").append(kToolVersion).append(kLineEnd);
  } else if (word == "--help" || word == "-h" || word == "/?") {
    for (const std::string_view line : help_lines) reply.append(line).append(kLineEnd);
  } else {
    return std::nullopt;
  }
  return reply;
}

}  // namespace platform
