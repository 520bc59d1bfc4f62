#include "file_name.h"

#include <string>

#ifdef _WIN32
#include <windows.h>

#include "full_path.h"
#include "utf16_text.h"
#endif

namespace platform {

#ifdef _WIN32

namespace {

constexpr std::wstring_view kLongForm = L"\\\\?\\";
constexpr std::wstring_view kLongFormOfShare = L"\\\\?\\UNC\\";
constexpr std::wstring_view kDeviceForm = L"\\\\.\\";
constexpr std::wstring_view kShareForm = L"\\\\";

}  // namespace

bool wide_file_path(std::string_view name, std::wstring& wide) {
  if (!wide_from_utf8(name, wide)) return false;
  // A name already in the long or the device form is taken by the system as it stands.
  if (wide.empty() || wide.starts_with(kLongForm) || wide.starts_with(kDeviceForm)) return true;
  // The long form skips the system's own resolving, so it must hold the resolved full path:
  // what the ordinary calls would have made of the name (".." removed, "/" as "\").
  const std::wstring full = resolved_wide_path(wide);
  if (full.size() < MAX_PATH || full.starts_with(kDeviceForm)) return true;
  if (full.starts_with(kShareForm)) {
    wide = std::wstring(kLongFormOfShare) + full.substr(kShareForm.size());
  } else {
    wide = std::wstring(kLongForm) + full;
  }
  return true;
}

bool path_from_name(std::string_view name, std::filesystem::path& path) {
  // Converted here, not by std::filesystem::path, which takes a narrow name in the ANSI code
  // page or byte by byte, depending on the library, and may throw on what it cannot convert.
  std::wstring wide;
  if (!wide_file_path(name, wide)) return false;
  path = std::move(wide);
  return true;
}

#else

bool path_from_name(std::string_view name, std::filesystem::path& path) {
  path = std::string(name);
  return true;
}

#endif

}  // namespace platform
