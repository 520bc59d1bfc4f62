#include "console_text.h"

#ifdef _WIN32
#include <algorithm>

#include "utf16_text.h"
#include "windows_handle.h"
#endif

namespace platform {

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
  std::wstring typed = pending.substr(0, line_feed);
  pending.erase(0, line_feed == std::wstring::npos ? line_feed : line_feed + 1);
  if (line_feed != std::wstring::npos && !typed.empty() && typed.back() == L'\r') typed.pop_back();
  line = utf8_from_wide(typed);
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

}  // namespace platform
