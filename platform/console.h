#pragma once
// The standard streams and the console window. On Windows a console window gets and gives
// characters through the wide console calls, so that a name shows and is read as typed whatever
// the console's code page; a pipe or a file carries bytes, UTF-8 for names, as every stream does
// elsewhere.

#include <cstdio>
#include <streambuf>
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

// Reads the next line typed at the console window that `stream` is, in UTF-8, without its line
// end (a line feed and one carriage return before it).
ConsoleLine read_console_line(std::FILE* stream, std::string& line, ConsoleLinesAhead& ahead);

// A C++ output stream's buffer that hands what is written to write_text at every flush, so that
// each flushed line reaches a console window whole; what is unflushed goes when it goes.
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

// Started by a double-click in Explorer, a console tool gets a window of its own that closes the
// moment the process ends, before its last lines can be read. When this process's console is
// its own (shared with no cmd, PowerShell or script) and standard input is that console, every
// end of the process from now on first writes "Press Enter to close this window." there and
// waits for a line or the end of input; the exit status stays. Elsewhere nothing changes.
void keep_own_console_window_open();

}  // namespace platform
