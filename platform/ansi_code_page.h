#pragma once
// The ANSI code page of Windows, in which older Windows programs read and write file names.
// Elsewhere text passes through unchanged.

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

}  // namespace platform
