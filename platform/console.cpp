// One file for both systems: outside Windows each call is a line or two of its own.
#include "console.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "files_internal.h"
#include "text_encoding.h"
#include "topas_text/line_end.h"
#else
#include <csignal>
#endif

namespace platform {

#ifdef _WIN32

namespace {

constexpr DWORD kConsoleChunk = 4096;  // characters asked for or handed over in one call
constexpr wchar_t kEndOfInputMark = L'\x1A';  // Ctrl+Z, typed at the start of a line
constexpr std::wstring_view kCloseRequest = L"Press Enter to close this window.\r\n";

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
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

// Runs after everything else the process writes, so that its last lines are on the screen.
void hold_window_until_enter() {
  std::fflush(stdout);
  std::fflush(stderr);
  // The window itself, whatever standard output and standard error have become.
  const HANDLE window = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    0, nullptr);
  if (window != INVALID_HANDLE_VALUE) {
    write_to_console(window, kCloseRequest);
    CloseHandle(window);
  }
  // Keys typed ahead of the question (a pasted answer with a line too many) would close the
  // window before anyone has read it.
  FlushConsoleInputBuffer(windows_handle(stdin));
  std::string line;
  ConsoleLinesAhead ahead;
  read_console_line(stdin, line, ahead);
}

}  // namespace

void set_binary_mode(std::FILE* stream) { _setmode(_fileno(stream), _O_BINARY); }

bool write_text(std::FILE* stream, std::string_view text) {
  const HANDLE console = windows_handle(stream);
  if (!is_console(console)) return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  return std::fflush(stream) == 0 && write_to_console(console, wide_for_display(text));
}

ConsoleLine read_console_line(std::FILE* stream, std::string& line, ConsoleLinesAhead& ahead) {
  const HANDLE console = windows_handle(stream);
  if (!is_console(console)) return ConsoleLine::kNotAConsole;
  std::wstring& pending = ahead.pending;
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

void make_failed_writes_return_errors() {}

void keep_own_console_window_open() {
  // A console that lists this process alone was opened for it; asked for two, so that a shared
  // console shows as more than one.
  DWORD processes[2];
  if (GetConsoleProcessList(processes, 2) == 1 && is_console(GetStdHandle(STD_INPUT_HANDLE))) {
    std::atexit(hold_window_until_enter);
  }
}

#else

void set_binary_mode(std::FILE*) {}

bool write_text(std::FILE* stream, std::string_view text) {
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

ConsoleLine read_console_line(std::FILE*, std::string&, ConsoleLinesAhead&) {
  return ConsoleLine::kNotAConsole;
}

void make_failed_writes_return_errors() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

void keep_own_console_window_open() {}

#endif

}  // namespace platform
