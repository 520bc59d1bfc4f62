#pragma once
// The full path of a file name, as reports show it.

#include <string>
#include <string_view>

namespace platform {

// `name` (not empty) resolved in the working directory, with "." and ".." removed; on Windows
// by the wide full-path call, given in UTF-8. A name that cannot be resolved is only
// normalised, and one that is no valid UTF-8 on Windows is given as it is.
std::string full_path(std::string_view name);

#ifdef _WIN32
// `name` resolved in the working directory by the system's full-path call, at any length;
// `name` itself when it cannot be resolved.
std::wstring resolved_wide_path(const std::wstring& name);
#endif

}  // namespace platform
