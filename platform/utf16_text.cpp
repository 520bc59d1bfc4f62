/*
 * Converts between UTF-8 and UTF-16 by calling Windows twice, first without an output buffer to
 * learn the length, then to fill a string of that size.
 */
#include "utf16_text.h"

#ifdef _WIN32

#include <windows.h>

#include <climits>

namespace platform {
namespace {

// Both calls take int lengths; a text beyond them is cut there, which no name or message reaches.
int int_length(std::size_t size) { return size > INT_MAX ? INT_MAX : static_cast<int>(size); }

bool convert_to_wide(std::string_view utf8, DWORD flags, std::wstring& wide) {
  wide.clear();
  // Windows rejects a length of 0, which would make an empty text look invalid.
  if (utf8.empty()) return true;
  const int length = int_length(utf8.size());
  const int needed = MultiByteToWideChar(CP_UTF8, flags, utf8.data(), length, nullptr, 0);
  if (needed <= 0) return false;
  wide.resize(static_cast<std::size_t>(needed));
  MultiByteToWideChar(CP_UTF8, flags, utf8.data(), length, wide.data(), needed);
  return true;
}

}  // namespace

bool wide_from_utf8(std::string_view utf8, std::wstring& wide) {
  // With this flag the sizing call returns 0 on an invalid sequence, so false comes back before
  // wide is resized.
  return convert_to_wide(utf8, MB_ERR_INVALID_CHARS, wide);
}

std::wstring wide_for_display(std::string_view text) {
  std::wstring wide;
  convert_to_wide(text, 0, wide);
  return wide;
}

std::string utf8_from_wide(std::wstring_view wide) {
  std::string utf8;
  if (wide.empty()) return utf8;
  const int length = int_length(wide.size());
  const int needed =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return utf8;
  // needed counts bytes: the one unit of "ü" gives 2, with no terminating null because the length
  // is explicit.
  utf8.resize(static_cast<std::size_t>(needed));
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(), needed, nullptr, nullptr);
  return utf8;
}

}  // namespace platform

#endif
