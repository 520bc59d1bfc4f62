#pragma once
// The standard streams and the console window: binary mode, console text, the C++ stream
// buffer that writes through it, and a window that stays open at the end of a run.

#include <cstdio>
#include <streambuf>
#include <string>
#include <string_view>

namespace platform {

// Binary mode for the standard streams, so that Windows neither adds nor drops a carriage
// return.

// Sets `stream` (stdin, stdout or stderr) to binary mode; nothing to do outside Windows.
void set_binary_mode(std::FILE* stream);

// Text on the standard streams. On Windows a console window gets and gives characters through
// the wide console calls, so that a name shows and is read as the user typed it, whatever the
// console's code page; a pipe or a file carries the bytes, UTF-8 for names. Elsewhere every
// stream carries bytes.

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

// A standard stream as a C++ output stream whose text reaches a console window as characters.

// Collects what is written and hands it to write_text (above) at every flush, so that
// each flushed line of UTF-8 reaches a console window whole. What is still unflushed goes when
// the buffer goes away.
class TextStreamBuffer : public std::streambuf {
 public:
  explicit TextStreamBuffer(std::FILE* stream) : stream_(stream) {}
  ~TextStreamBuffer() override;
  TextStreamBuffer(const TextStreamBuffer&) = delete;
  TextStreamBuffer& operator=(const TextStreamBuffer&) = delete;

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;

 private:
  std::FILE* stream_;
  std::string pending_;
};

// A console window that stays open at the end of a run. Started by a double-click in Explorer,
// a console tool gets a window of its own, which closes the moment the process ends: its last
// lines (the report, the warning, the usage) would be gone before they can be read.

// When this process has a console of its own (no other process shares it: not cmd, PowerShell
// or a script) and standard input is that console, every end of the process from now on
// (a return from main, std::exit) first writes "Press Enter to close this window." there and
// waits for one line or the end of input; the exit status stays as it is. Elsewhere, and on
// systems without such windows, nothing changes.
void keep_own_console_window_open();

}  // namespace platform
