#include "console.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "text_encoding.h"
#include "topas_text/line_end.h"
#include "windows_handle.h"
#endif

namespace platform {

void set_binary_mode(std::FILE* stream) {
#ifdef _WIN32
  _setmode(_fileno(stream), _O_BINARY);
#else
  static_cast<void>(stream);
#endif
}

namespace {

bool write_bytes(std::FILE* stream, std::string_view bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
}

}  // namespace

#ifdef _WIN32

namespace {

// Characters asked for or handed over in one console call.
constexpr DWORD kConsoleChunk = 4096;
// Typed at the start of a line, Ctrl+Z ends the input of a Windows console.
constexpr wchar_t kEndOfInputMark = L'\x1A';

// The console behind the stream, or null when the stream is a pipe, a file or another device.
HANDLE console_of(std::FILE* stream) {
  const HANDLE handle = windows_handle(stream);
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : nullptr;
}

bool write_to_console(HANDLE console, std::wstring_view text) {
  while (!text.empty()) {
    DWORD written = 0;
    const auto count = static_cast<DWORD>(std::min<std::size_t>(text.size(), kConsoleChunk));
    if (!WriteConsoleW(console, text.data(), count, &written, nullptr) || written == 0) {
      return false;
    }
    text.remove_prefix(written);
  }
  return true;
}

// The next line typed.
ConsoleLine read_line_from(HANDLE console, std::string& line, std::wstring& pending) {
  // A call may hand over more than one line (pasted text); what follows the line waits in
  // `pending`.
  std::wstring::size_type line_feed = pending.find(L'\n');
  wchar_t chunk[kConsoleChunk];
  while (line_feed == std::wstring::npos) {
    DWORD count = 0;
    if (!ReadConsoleW(console, chunk, kConsoleChunk, &count, nullptr)) {
      return ConsoleLine::kReadFailed;
    }
    if (count == 0) break;
    pending.append(chunk, count);
    line_feed = pending.find(L'\n');
  }
  if (pending.empty() || pending.front() == kEndOfInputMark) return ConsoleLine::kEndOfInput;
  line = utf8_from_wide(std::wstring_view(pending).substr(0, line_feed));
  if (line_feed != std::wstring::npos) line.resize(topas_text::length_before_line_end(line));
  pending.erase(0, line_feed == std::wstring::npos ? line_feed : line_feed + 1);
  return ConsoleLine::kLine;
}

}  // namespace

bool write_text(std::FILE* stream, std::string_view text) {
  const HANDLE console = console_of(stream);
  if (console == nullptr) return write_bytes(stream, text);
  return std::fflush(stream) == 0 && write_to_console(console, wide_for_display(text));
}

ConsoleLine read_console_line(std::FILE* stream, std::string& line, ConsoleLinesAhead& ahead) {
  const HANDLE console = console_of(stream);
  if (console == nullptr) return ConsoleLine::kNotAConsole;
  return read_line_from(console, line, ahead.pending);
}

#else

bool write_text(std::FILE* stream, std::string_view text) { return write_bytes(stream, text); }

ConsoleLine read_console_line(std::FILE*, std::string&, ConsoleLinesAhead&) {
  return ConsoleLine::kNotAConsole;
}

#endif

TextStreamBuffer::~TextStreamBuffer() { sync(); }

TextStreamBuffer::int_type TextStreamBuffer::overflow(int_type c) {
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    pending_.push_back(traits_type::to_char_type(c));
  }
  return traits_type::not_eof(c);
}

std::streamsize TextStreamBuffer::xsputn(const char* text, std::streamsize count) {
  pending_.append(text, static_cast<std::size_t>(count));
  return count;
}

int TextStreamBuffer::sync() {
  const bool written = write_text(stream_, pending_) && std::fflush(stream_) == 0;
  pending_.clear();
  return written ? 0 : -1;
}

#ifdef _WIN32

namespace {

constexpr std::wstring_view kCloseRequest = L"Press Enter to close this window.\r\n";

// True when the console lists this process alone: a window opened for this program, which
// closes as it ends. Asked for two, so that a shared console shows as more than one.
bool console_is_own() {
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1;
}

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

void write_close_request() {
  // The window itself, whatever standard output and standard error have become.
  const HANDLE window = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    0, nullptr);
  if (window == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteConsoleW(window, kCloseRequest.data(), static_cast<DWORD>(kCloseRequest.size()), &written,
                nullptr);
  CloseHandle(window);
}

// Reads until a line has ended (Enter), the input ends or the window is closed.
void wait_for_line(HANDLE input) {
  wchar_t chunk[256];
  for (;;) {
    DWORD count = 0;
    if (!ReadConsoleW(input, chunk, static_cast<DWORD>(std::size(chunk)), &count, nullptr) ||
        count == 0) {
      return;
    }
    if (std::wstring_view(chunk, count).find(L'\n') != std::wstring_view::npos) return;
  }
}

// Runs after everything else the process writes: the last lines are on the screen.
void hold_window_until_enter() {
  std::fflush(stdout);
  std::fflush(stderr);
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  write_close_request();
  // Keys typed ahead of the question (a pasted answer with one line too many) would close the
  // window before anyone has read it.
  FlushConsoleInputBuffer(input);
  wait_for_line(input);
}

}  // namespace

void keep_own_console_window_open() {
  if (console_is_own() && is_console(GetStdHandle(STD_INPUT_HANDLE))) {
    std::atexit(hold_window_until_enter);
  }
}

#else

void keep_own_console_window_open() {}

#endif

}  // namespace platform
