#include "full_path.h"

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include "utf16_text.h"
#endif

namespace platform {

#ifdef _WIN32

std::wstring resolved_wide_path(const std::wstring& name) {
  std::wstring full(MAX_PATH, L'\0');
  const auto resolve = [&] {
    return GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  };
  // A buffer too small gets the size needed, terminating null included; a path that fits gets
  // its length without it. Asked again while the working directory changes in between.
  DWORD length = resolve();
  while (length >= full.size()) {
    full.resize(length);
    length = resolve();
  }
  if (length == 0) return name;
  full.resize(length);
  return full;
}

std::string full_path(std::string_view name) {
  std::wstring wide_name;
  if (!wide_from_utf8(name, wide_name)) return std::string(name);
  const std::wstring full = resolved_wide_path(wide_name);
  // A device (NUL, CON, COM1) resolves to its device path, \\.\NUL, which has nothing to
  // normalise and would lose its "\\." if it were.
  if (full.starts_with(L"\\\\.\\")) return utf8_from_wide(full);
  return utf8_from_wide(std::filesystem::path(full).lexically_normal().native());
}

#else

std::string full_path(std::string_view name) {
  const std::filesystem::path path{std::string(name)};
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(path, error);
  return (error ? path : full).lexically_normal().string();
}

#endif

}  // namespace platform
