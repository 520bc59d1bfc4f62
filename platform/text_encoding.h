#pragma once
// UTF-8, the tools' text, from UTF-16 (answers saved by Windows editors, the wide calls) on every
// system, and on Windows to UTF-16 and to the ANSI code page of older programs.

#include <string>
#include <string_view>

namespace platform {

// U+FFFD in UTF-8: what stands for a code unit or a byte that makes no character.
inline constexpr std::string_view kReplacementCharacterUtf8 = "\xEF\xBF\xBD";

// UTF-16 decoded one code unit at a time, so that text arriving in pieces decodes as a whole
// text does: between two units a high surrogate may wait for its low one (0: none waits).
struct Utf16Decoder {
  char16_t waiting_high = 0;
};

// Appends what `unit` completes; a surrogate without its partner is U+FFFD, as Windows makes it.
void decode_utf16_unit(Utf16Decoder& decoder, char16_t unit, std::string& utf8);

// At the end of the text: U+FFFD for a high surrogate still waiting.
void finish_utf16(Utf16Decoder& decoder, std::string& utf8);

// A line read from a pipe or a file, made UTF-8: valid UTF-8 stays as it is; on Windows any
// other line is taken as the ANSI code page's text, as older tools write it.
void make_utf8_or_from_ansi(std::string& line);

// `text` in the ANSI code page, every character exactly (no look-alike for one the code page
// lacks); false when the code page cannot spell it. Outside Windows `ansi` is `text`.
bool ansi_from_utf8(std::string_view text, std::string& ansi);

#ifdef _WIN32
// The UTF-16 of `utf8`; false, with `wide` empty, when `utf8` is no valid UTF-8.
bool wide_from_utf8(std::string_view utf8, std::wstring& wide);

// The UTF-16 of text that is only shown, a byte sequence that is no valid UTF-8 as U+FFFD.
std::wstring wide_for_display(std::string_view text);

std::string utf8_from_wide(std::wstring_view wide);
#endif

}  // namespace platform
