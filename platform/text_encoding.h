#pragma once
// The text encodings the tools meet: UTF-16, in which Windows editors save answers and the
// wide Windows calls give text, turned into UTF-8, the text of file names and messages inside
// the tools, by one decoder on every system; and on Windows UTF-8 to UTF-16 and the ANSI code
// page, in which older Windows programs read and write file names. Elsewhere names stay bytes.

#include <string>
#include <string_view>

namespace platform {

// U+FFFD in UTF-8: what stands for a code unit or a byte that makes no character.
inline constexpr std::string_view kReplacementCharacterUtf8 = "\xEF\xBF\xBD";

// UTF-16 turned into UTF-8 one code unit at a time, so that text arriving in pieces (answers
// read two bytes at a time) decodes as a whole text does. The state between two units is a
// high surrogate that waits for its low one.
struct Utf16Decoder {
  char16_t waiting_high = 0;  // 0: none waits
};

// Takes the next code unit and appends the UTF-8 of the characters it completes to `utf8`. A
// surrogate without its partner is no character and becomes U+FFFD, as the wide Windows calls
// make it.
void decode_utf16_unit(Utf16Decoder& decoder, char16_t unit, std::string& utf8);

// At the end of the text: U+FFFD for a high surrogate still waiting.
void finish_utf16(Utf16Decoder& decoder, std::string& utf8);

// A line read from a pipe or a file, made UTF-8: valid UTF-8 (pure ASCII included) stays as it
// is; on Windows any other line is taken as text in the ANSI code page, as older tools write
// it, and converted.
void make_utf8_or_from_ansi(std::string& line);

// `text` (UTF-8) in the ANSI code page, every character exactly: no look-alike stands in for a
// character the code page lacks. False when the code page cannot spell `text`; `ansi` is then
// unspecified. Outside Windows `ansi` is `text`.
bool ansi_from_utf8(std::string_view text, std::string& ansi);

#ifdef _WIN32
// The UTF-16 form of `utf8`; false, with `wide` empty, when `utf8` is not valid UTF-8.
bool wide_from_utf8(std::string_view utf8, std::wstring& wide);

// The UTF-16 form of `text`, each byte sequence that is not valid UTF-8 given as U+FFFD: for
// text that is only shown.
std::wstring wide_for_display(std::string_view text);

// The UTF-8 form of `wide` (decode_utf16_unit); a lone surrogate becomes U+FFFD.
std::string utf8_from_wide(std::wstring_view wide);
#endif

}  // namespace platform
