#pragma once
// UTF-8, the text of file names and messages inside the tools on Windows, to and from UTF-16,
// the text of the wide Windows calls. Windows only: elsewhere names stay bytes.

#ifdef _WIN32

#include <string>
#include <string_view>

namespace platform {

// The UTF-16 form of `utf8`; false, with `wide` empty, when `utf8` is not valid UTF-8.
bool wide_from_utf8(std::string_view utf8, std::wstring& wide);

// The UTF-16 form of `text`, each byte sequence that is not valid UTF-8 given as U+FFFD: for
// text that is only shown.
std::wstring wide_for_display(std::string_view text);

// The UTF-8 form of `wide`; a lone surrogate becomes U+FFFD.
std::string utf8_from_wide(std::wstring_view wide);

}  // namespace platform

#endif
