#include "console_input.h"

#include <cstdio>

#include "io/fatal_report.h"
#include "io/output_file.h"

namespace hkl {

void read_console_line(std::string& line) {
  // Binary, so that the line end is seen as typed on every system; set before the first read.
  static const bool binary_input = (set_binary_mode(stdin), true);
  static_cast<void>(binary_input);

  line.clear();
  int c = std::getc(stdin);
  for (; c != EOF && c != '\n'; c = std::getc(stdin)) line.push_back(static_cast<char>(c));
  if (c == '\n') {
    // One carriage return before the line feed belongs to the line end.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return;
  }
  if (std::ferror(stdin)) {
    fatal_io_report(IoError::kReadFailed, kConsoleInputChannel, kConsoleInputLabel);
  }
  // A last line without a line feed still counts; no character at all is the end of the input.
  if (line.empty()) fatal_io_report(IoError::kEndOfFile, kConsoleInputChannel, kConsoleInputLabel);
}

}  // namespace hkl
