#include "console_window.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string_view>
#endif

namespace platform {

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
