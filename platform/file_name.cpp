#include "file_name.h"

#include <string>

#include "utf16_text.h"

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

}  // namespace platform
