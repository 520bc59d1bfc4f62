#include "file_name.h"

#include <climits>
#include <string>

#include "utf16_text.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace platform {

bool path_from_name(std::string_view name, std::filesystem::path& path) {
#ifdef _WIN32
  // Converted here, not by std::filesystem::path, which takes a narrow name in the ANSI code
  // page or byte by byte, depending on the library, and may throw on what it cannot convert.
  std::wstring wide;
  if (!wide_from_utf8(name, wide)) return false;
  path = std::move(wide);
#else
  path = std::string(name);
#endif
  return true;
}

bool same_name_in_folder(const std::filesystem::path& first, const std::filesystem::path& second) {
#ifdef _WIN32
  const std::wstring& a = first.native();
  const std::wstring& b = second.native();
  if (a.size() > INT_MAX || b.size() > INT_MAX) return false;
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
#else
  return first.native() == second.native();
#endif
}

}  // namespace platform
