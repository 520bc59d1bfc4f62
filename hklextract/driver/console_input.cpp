#include "console_input.h"

#include <cstdio>

#include "io/fatal_report.h"
#include "io/output_file.h"
#include "io/unit_being_read.h"
#include "platform/ansi_code_page.h"
#include "platform/binary_mode.h"
#include "platform/console_text.h"
#include "scan/line_record.h"

namespace hkl {
namespace {

// A line from a pipe or a file, byte by byte.
void read_line_bytes(std::string& line) {
  // Binary, so that the line end is seen as typed on every system; set before the first read.
  static const bool binary_input = (platform::set_binary_mode(stdin), true);
  static_cast<void>(binary_input);

  line.clear();
  int c = std::getc(stdin);
  for (; c != EOF && c != '\n'; c = std::getc(stdin)) line.push_back(static_cast<char>(c));
  if (c == '\n') {
    line.resize(static_cast<std::size_t>(
        length_before_line_end(line.data(), static_cast<Position>(line.size()))));
    return;
  }
  if (std::ferror(stdin)) {
    fatal_io_report(IoError::kReadFailed, kConsoleInputChannel, kConsoleInputLabel);
  }
  // A last line without a line feed still counts; no character at all is the end of the input.
  if (line.empty()) fatal_io_report(IoError::kEndOfFile, kConsoleInputChannel, kConsoleInputLabel);
}

}  // namespace

void read_console_line(std::string& line) {
  note_unit_being_read(kConsoleInputChannel, kConsoleInputLabel);
  switch (platform::read_console_line(stdin, line)) {
    case platform::ConsoleLine::kLine:
      return;
    case platform::ConsoleLine::kEndOfInput:
      fatal_io_report(IoError::kEndOfFile, kConsoleInputChannel, kConsoleInputLabel);
    case platform::ConsoleLine::kReadFailed:
      fatal_io_report(IoError::kReadFailed, kConsoleInputChannel, kConsoleInputLabel);
    case platform::ConsoleLine::kNotAConsole:
      break;
  }
  read_line_bytes(line);
  // Answer files written by older Windows tools hold names in the ANSI code page.
  platform::make_utf8_or_from_ansi(line);
}

}  // namespace hkl
