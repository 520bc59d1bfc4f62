#include "file_open.h"

#include <cerrno>
#include <string>

#include "file_name.h"

namespace platform {

std::FILE* open_file(std::string_view name, const char* mode) {
#ifdef _WIN32
  std::wstring wide_name;
  if (!wide_file_path(name, wide_name)) {
    errno = EINVAL;
    return nullptr;
  }
  // The mode is ASCII, so widening each character is its exact UTF-16 form.
  const std::wstring wide_mode(mode, mode + std::char_traits<char>::length(mode));
  return _wfopen(wide_name.c_str(), wide_mode.c_str());
#else
  return std::fopen(std::string(name).c_str(), mode);
#endif
}

}  // namespace platform
