#pragma once
// The standard streams and the console window. A Windows console window takes and gives
// characters through the wide calls, so that names show as typed whatever its code page; pipes,
// files and every stream elsewhere carry bytes, UTF-8 for names.

#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

// Sets a standard stream to binary mode, so that Windows neither adds nor drops a carriage return.
void set_binary_mode(std::FILE* stream);

// Writes `text` (UTF-8) to a console window as its characters, what the stream buffers going
// first, and to anything else as bytes. False when not all of it was written.
bool write_text(std::FILE* stream, std::string_view text);

enum class ConsoleLine {
  kNotAConsole,  // a pipe or a file (always, outside Windows); nothing was read
  kLine,
  kEndOfInput,   // the console was closed, or Ctrl+Z began the line
  kReadFailed,
};

// What a console window handed over beyond the line read (pasted text), for the next read.
struct ConsoleLinesAhead {
#ifdef _WIN32
  std::wstring pending;
#endif
};

// The next line typed at the console window that `stream` is, without its line end.
ConsoleLine read_console_line(std::FILE* stream, std::string& line, ConsoleLinesAhead& ahead);

// From now on a write to a pipe that no program reads (`| head` ended) fails with EPIPE, and one
// past the largest file the process may make (`ulimit -f`) with EFBIG, for the tool to report;
// by default both signals end the process silently. Windows has neither. First thing in main.
void make_failed_writes_return_errors();

// Started from Explorer, a console tool's own window closes as the process ends, before its last
// lines can be read. When the console is this process's alone and its standard input, every end of
// the process from now on first asks "Press Enter to close this window." and waits for a line.
void keep_own_console_window_open();

}  // namespace platform
