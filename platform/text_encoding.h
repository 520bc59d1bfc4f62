#pragma once
// Text encodings the tools meet on Windows: UTF-8, the text of file names and messages inside
// the tools, to and from UTF-16, the text of the wide Windows calls, and the ANSI code page, in
// which older Windows programs read and write file names. Elsewhere text passes through
// unchanged and names stay bytes.

#include <string>
#include <string_view>

namespace platform {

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

// The UTF-8 form of `wide`; a lone surrogate becomes U+FFFD.
std::string utf8_from_wide(std::wstring_view wide);
#endif

}  // namespace platform
