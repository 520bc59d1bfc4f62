#include "console_input.h"

#include <cstdio>

#include "answer_bytes.h"
#include "io/fatal_report.h"
#include "io/unit_being_read.h"
#include "platform/console.h"
#include "platform/text_encoding.h"
#include "scan/line_record.h"

namespace hkl {
namespace {

// A line from a pipe or a file, byte by byte.
void read_line_bytes(AnswerInput& input, std::string& line) {
  line.clear();
  int c = next_answer_byte(input);
  for (; c != EOF && c != '\n'; c = next_answer_byte(input)) line.push_back(static_cast<char>(c));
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

void read_console_line(ConsoleInput& input, std::string& line) {
  note_unit_being_read(kConsoleInputChannel, kConsoleInputLabel);
  switch (platform::read_console_line(stdin, line, input.window)) {
    case platform::ConsoleLine::kLine:
      return;
    case platform::ConsoleLine::kEndOfInput:
      fatal_io_report(IoError::kEndOfFile, kConsoleInputChannel, kConsoleInputLabel);
    case platform::ConsoleLine::kReadFailed:
      fatal_io_report(IoError::kReadFailed, kConsoleInputChannel, kConsoleInputLabel);
    case platform::ConsoleLine::kNotAConsole:
      break;
  }
  read_line_bytes(input.answers, line);
  // Answer files written by older Windows tools hold names in the ANSI code page (a line
  // decoded from UTF-16 is UTF-8 and stays as it is).
  platform::make_utf8_or_from_ansi(line);
}

}  // namespace hkl
