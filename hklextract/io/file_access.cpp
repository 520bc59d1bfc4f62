#include "file_access.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace hkl {
namespace {

// The longest name of one folder or file that common file systems (ext4, NTFS) take.
constexpr std::size_t kLongestNameComponent = 255;

bool has_too_long_component(const std::filesystem::path& path) {
  for (const std::filesystem::path& component : path) {
    if (component.native().size() > kLongestNameComponent) return true;
  }
  return false;
}

// Opens the file named as typed, or ends the run with the report for `channel`.
std::FILE* open_or_report(std::string_view name_as_typed, const char* mode, int channel) {
  const std::string path(name_for_opening(name_as_typed));
  std::FILE* stream = nullptr;
  int open_error = 0;
  if (!path.empty()) {
    // A directory opens for reading on some systems and fails only at the first read; it is
    // refused here, for reading and writing alike, as a file that may not be accessed.
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
      fatal_io_report(IoError::kPermissionDenied, channel, full_path_label(name_as_typed));
    }
    errno = 0;
    stream = std::fopen(path.c_str(), mode);
    open_error = errno;
  }
  if (stream == nullptr) {
    fatal_io_report(open_failure_code(path, open_error), channel, full_path_label(name_as_typed));
  }
  return stream;
}

}  // namespace

std::string_view name_for_opening(std::string_view name_as_typed) {
  const std::size_t first = name_as_typed.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = name_as_typed.find_last_not_of(' ');
  return name_as_typed.substr(first, last - first + 1);
}

std::string full_path_label(std::string_view name_as_typed) {
  const std::filesystem::path name(name_for_opening(name_as_typed));
  if (name.empty()) return {};
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(name, error);
  return (error ? name : full).lexically_normal().string();
}

IoError open_failure_code(std::string_view open_path, int errno_value) {
  if (open_path.empty()) return IoError::kFileNotFound;
  switch (errno_value) {
    case ENAMETOOLONG:
    case EINVAL:  // Windows: characters that a file name may not hold
      return IoError::kBadFileName;
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
      // Windows reports a name longer than the file system takes as not found.
      return has_too_long_component(std::filesystem::path(open_path)) ? IoError::kBadFileName
                                                                       : IoError::kFileNotFound;
    default:  // no right to read or write, a directory, a read-only file system, ...
      return IoError::kPermissionDenied;
  }
}

std::FILE* open_input_file_or_report(std::string_view name_as_typed, int channel) {
  return open_or_report(name_as_typed, "rb", channel);
}

void open_output_file_or_report(OutputFile& file, std::string_view name_as_typed, int channel) {
  file.open_path = name_for_opening(name_as_typed);
  file.label = full_path_label(name_as_typed);
  file.channel = channel;
  // Appending creates a missing file, keeps an existing one whole and checks the right to write.
  attach_output_stream(file, open_or_report(name_as_typed, "ab", channel));
}

}  // namespace hkl
