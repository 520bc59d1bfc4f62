#pragma once
// File names as both tools hold them, in std::string: UTF-8 on Windows, whose file calls take
// UTF-16 names, and the bytes of the name elsewhere, as the system takes them.

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The path of the file named `name`, for the std::filesystem calls and the file streams; false
// when `name` is not valid UTF-8 on Windows, where it then names no file. On Windows it is the
// path of wide_file_path.
bool path_from_name(std::string_view name, std::filesystem::path& path);

#ifdef _WIN32
// The UTF-16 path by which the Windows file calls reach the file named `name`: the name itself,
// or, when its full path is too long for those calls (260 characters or more), that full path
// in the long form "\\?\C:\..." or "\\?\UNC\server\share\...", which they take at any length
// without the system's long-path setting. Reports keep showing the usual full path (full_path.h).
// False when `name` is not valid UTF-8.
bool wide_file_path(std::string_view name, std::wstring& wide);
#endif

}  // namespace platform
