#pragma once
// Text on the standard streams. On Windows a console window gets and gives characters through
// the wide console calls, so that a name shows and is read as the user typed it, whatever the
// console's code page; a pipe or a file carries the bytes, UTF-8 for names. Elsewhere every
// stream carries bytes.

#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

// Writes `text` to `stream`: to a console window as the characters of its UTF-8 (what is
// buffered in the stream goes first), to anything else as bytes. False when not all of it was
// written.
bool write_text(std::FILE* stream, std::string_view text);

enum class ConsoleLine {
  kNotAConsole,  // the stream is a pipe or a file (always, outside Windows); nothing was read
  kLine,
  kEndOfInput,   // the console was closed, or Ctrl+Z began the line
  kReadFailed,
};

// What a console window handed over beyond the line read (pasted text): the lines after it,
// kept for the next read. Empty outside Windows.
struct ConsoleLinesAhead {
#ifdef _WIN32
  std::wstring pending;
#endif
};

// Reads the next line typed at the console window that `stream` is, in UTF-8, without its line
// end (a line feed and one carriage return before it).
ConsoleLine read_console_line(std::FILE* stream, std::string& line, ConsoleLinesAhead& ahead);

}  // namespace platform
