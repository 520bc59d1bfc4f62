#include "file_open.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "file_name.h"

#ifdef _WIN32
#include <vector>

#include "windows_handle.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#endif

namespace platform {

#ifdef _WIN32

namespace {

std::FILE* open_wide(const std::wstring& wide_name, const wchar_t* mode) {
  return _wfopen(wide_name.c_str(), mode);
}

}  // namespace

std::FILE* open_file(std::string_view name, const char* mode) {
  std::wstring wide_name;
  if (!wide_file_path(name, wide_name)) {
    errno = EINVAL;
    return nullptr;
  }
  // The mode is ASCII, so widening each character is its exact UTF-16 form.
  const std::wstring wide_mode(mode, mode + std::char_traits<char>::length(mode));
  return open_wide(wide_name, wide_mode.c_str());
}

std::FILE* open_for_writing(std::string_view name, bool& created) {
  std::wstring wide_name;
  if (!wide_file_path(name, wide_name)) {
    errno = EINVAL;
    return nullptr;
  }
  // An existing file is opened for update, which keeps its contents; only a missing one is
  // made, by appending. The write position stays at the start, where the cut puts the first
  // record.
  created = false;
  if (std::FILE* existing = open_wide(wide_name, L"r+b")) return existing;
  if (errno != ENOENT) return nullptr;
  std::FILE* made = open_wide(wide_name, L"ab");
  created = made != nullptr;
  return made;
}

void close_and_remove_created(std::FILE* stream, std::string_view name) {
  // The path of the open file itself, whatever name led to it.
  std::vector<wchar_t> path(MAX_PATH);
  DWORD length = 0;
  for (;;) {
    length = GetFinalPathNameByHandleW(windows_handle(stream), path.data(),
                                       static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
    if (length < path.size()) break;
    path.resize(length + 1);
  }
  std::fclose(stream);
  std::wstring wide_name;
  if (length > 0) {
    DeleteFileW(path.data());
  } else if (wide_file_path(name, wide_name)) {
    DeleteFileW(wide_name.c_str());
  }
}

#else

namespace {

// The opening of a named pipe waits for the other end; without O_NONBLOCK a pipe that no
// program reads would hold the run for ever. Once open, every file is written as usual, waiting
// for a slow reader of a pipe.
std::FILE* stream_without_waiting(int fd, const char* mode) {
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
}

constexpr int kWriting = O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC;
constexpr mode_t kNewFileMode = 0666;  // less the umask, as fopen makes a file

}  // namespace

std::FILE* open_file(std::string_view name, const char* mode) {
  if (std::strcmp(mode, "rb") != 0) return std::fopen(std::string(name).c_str(), mode);
  // Opened without waiting: the opening of a named pipe would wait until some program opened it
  // to write, and one may be put in the file's place at any moment. Open, it is refused by its
  // kind; a regular file reads as ever once the flag is cleared again.
  return stream_without_waiting(open(std::string(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC),
                                mode);
}

std::FILE* open_for_writing(std::string_view name, bool& created) {
  const std::string path(name);
  created = false;
  int fd = open(path.c_str(), kWriting);
  if (fd < 0 && errno == ENOENT) {
    fd = open(path.c_str(), kWriting | O_CREAT | O_EXCL, kNewFileMode);
    // EEXIST: the name is a symbolic link to a file not there a moment ago, made through it.
    if (fd < 0 && errno == EEXIST) fd = open(path.c_str(), kWriting | O_CREAT, kNewFileMode);
    created = fd >= 0;
  }
  return stream_without_waiting(fd, "ab");
}

void close_and_remove_created(std::FILE* stream, std::string_view name) {
  struct stat opened = {};
  const bool known = fstat(fileno(stream), &opened) == 0;
  std::fclose(stream);
  // The file itself, at the end of any links of the name, and only while it is the file opened.
  char* resolved = realpath(std::string(name).c_str(), nullptr);
  if (resolved == nullptr) return;
  struct stat now = {};
  if (known && stat(resolved, &now) == 0 && now.st_dev == opened.st_dev &&
      now.st_ino == opened.st_ino) {
    unlink(resolved);
  }
  std::free(resolved);
}

#endif

std::FILE* open_path(const std::filesystem::path& path, const char* mode) {
#ifdef _WIN32
  const std::wstring wide_mode(mode, mode + std::char_traits<char>::length(mode));
  return _wfopen(path.c_str(), wide_mode.c_str());
#else
  return std::fopen(path.c_str(), mode);
#endif
}

}  // namespace platform
