#include "file_open.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "file_name.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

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
  if (std::strcmp(mode, "rb") != 0) return std::fopen(std::string(name).c_str(), mode);
  // Opened without waiting: the opening of a named pipe would wait until some program opened it
  // to write, and one may be put in the file's place at any moment. Open, it is refused by its
  // kind; a regular file reads as ever once the flag is cleared again.
  const int fd = open(std::string(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  const int flags = fcntl(fd, F_GETFL);
  std::FILE* stream = nullptr;
  if (flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0) stream = fdopen(fd, mode);
  if (stream == nullptr) {
    const int error = errno;
    close(fd);
    errno = error;
  }
  return stream;
#endif
}

std::FILE* open_path(const std::filesystem::path& path, const char* mode) {
#ifdef _WIN32
  const std::wstring wide_mode(mode, mode + std::char_traits<char>::length(mode));
  return _wfopen(path.c_str(), wide_mode.c_str());
#else
  return std::fopen(path.c_str(), mode);
#endif
}

}  // namespace platform
