/*
 * Converts text between UTF-8, UTF-16 and, on Windows, the ANSI code page. UTF-16 becomes UTF-8
 * through a decoder fed one unit at a time, whose only state is a high surrogate still waiting, so
 * finish_utf16 must follow the last unit or that surrogate is lost. The Windows calls do the other
 * conversions, with UTF-16 as the step between UTF-8 and ANSI.
 */
#include "text_encoding.h"

#ifdef _WIN32
#include <windows.h>

#include <algorithm>
#include <climits>
#endif

namespace platform {
namespace {

bool is_high_surrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The first byte tells the length and each later one carries six bits: U+00FC gives 0xC0 | 3 and
// 0x80 | 0x3C, that is C3 BC. Surrogates are not checked for here; the caller keeps them out.
void append_utf8(char32_t code_point, std::string& utf8) {
  const auto byte = [&utf8](char32_t value) { utf8.push_back(static_cast<char>(value)); };
  if (code_point < 0x80) {
    byte(code_point);
  } else if (code_point < 0x800) {
    byte(0xC0 | (code_point >> 6));
    byte(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    byte(0xE0 | (code_point >> 12));
    byte(0x80 | ((code_point >> 6) & 0x3F));
    byte(0x80 | (code_point & 0x3F));
  } else {
    byte(0xF0 | (code_point >> 18));
    byte(0x80 | ((code_point >> 12) & 0x3F));
    byte(0x80 | ((code_point >> 6) & 0x3F));
    byte(0x80 | (code_point & 0x3F));
  }
}

}  // namespace

void decode_utf16_unit(Utf16Decoder& decoder, char16_t unit, std::string& utf8) {
  if (decoder.waiting_high != 0) {
    const char16_t high = decoder.waiting_high;
    // Cleared before the test, so that a unit that is no partner goes on below as if nothing had
    // waited; it may itself be a high surrogate that starts to wait.
    decoder.waiting_high = 0;
    if (is_low_surrogate(unit)) {
      // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      append_utf8(0x10000 + ((char32_t{high} - 0xD800) << 10) + (unit - 0xDC00), utf8);
      return;
    }
    utf8.append(kReplacementCharacterUtf8);
  }
  if (is_high_surrogate(unit)) {
    decoder.waiting_high = unit;
  } else if (is_low_surrogate(unit)) {
    utf8.append(kReplacementCharacterUtf8);
  } else {
    append_utf8(unit, utf8);
  }
}

void finish_utf16(Utf16Decoder& decoder, std::string& utf8) {
  if (decoder.waiting_high != 0) utf8.append(kReplacementCharacterUtf8);
  decoder.waiting_high = 0;
}

#ifdef _WIN32

namespace {

bool to_wide(UINT code_page, DWORD flags, std::string_view text, std::wstring& wide) {
  wide.clear();
  // The system call fails on a length of 0, so empty text has to succeed here.
  if (text.empty()) return true;
  // The calls take int lengths; a text beyond them is cut there, which no name or message reaches.
  const int length = static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX));
  // This call only measures. With MB_ERR_INVALID_CHARS it gives 0 for invalid input, and `wide`
  // stays empty.
  const int needed = MultiByteToWideChar(code_page, flags, text.data(), length, nullptr, 0);
  if (needed <= 0) return false;
  wide.resize(static_cast<std::size_t>(needed));
  MultiByteToWideChar(code_page, flags, text.data(), length, wide.data(), needed);
  return true;
}

// A system whose ANSI code page is UTF-8 (a Windows 10 option) needs no conversion, and its
// calls refuse the best-fit flag.
bool ansi_is_utf8() { return GetACP() == CP_UTF8; }

}  // namespace

bool wide_from_utf8(std::string_view utf8, std::wstring& wide) {
  return to_wide(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, wide);
}

std::wstring wide_for_display(std::string_view text) {
  std::wstring wide;
  to_wide(CP_UTF8, 0, text, wide);
  return wide;
}

std::string utf8_from_wide(std::wstring_view wide) {
  std::string utf8;
  Utf16Decoder decoder;
  for (const wchar_t unit : wide) decode_utf16_unit(decoder, static_cast<char16_t>(unit), utf8);
  finish_utf16(decoder, utf8);
  return utf8;
}

void make_utf8_or_from_ansi(std::string& line) {
  std::wstring wide;
  // A line beyond INT_MAX is left alone, since to_wide would cut it and the line would lose its
  // end.
  if (line.size() > INT_MAX || ansi_is_utf8() || wide_from_utf8(line, wide)) return;
  if (to_wide(CP_ACP, 0, line, wide)) line = utf8_from_wide(wide);
}

bool ansi_from_utf8(std::string_view text, std::string& ansi) {
  std::wstring wide;
  // Comes before the code page is asked for, so invalid UTF-8 is refused even where ANSI is UTF-8.
  if (!wide_from_utf8(text, wide) || wide.size() > INT_MAX) return false;
  if (ansi_is_utf8() || wide.empty()) {
    ansi = text;
    return true;
  }
  const int length = static_cast<int>(wide.size());
  BOOL used_default = FALSE;
  const int needed = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), length,
                                         nullptr, 0, nullptr, &used_default);
  // The system sets used_default when a character has no exact form; `ansi` is still untouched at
  // this point.
  if (needed <= 0 || used_default) return false;
  ansi.resize(static_cast<std::size_t>(needed));
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), length, ansi.data(), needed,
                      nullptr, &used_default);
  return !used_default;
}

#else

void make_utf8_or_from_ansi(std::string&) {}

bool ansi_from_utf8(std::string_view text, std::string& ansi) {
  ansi = text;
  return true;
}

#endif

}  // namespace platform
