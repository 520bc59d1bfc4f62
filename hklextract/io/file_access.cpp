#include "file_access.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace hkl {
namespace {

constexpr std::size_t kLongestNameComponent = 255;
constexpr std::size_t kFileBufferSize = std::size_t{1} << 18;

bool has_too_long_component(std::string_view name) {
  std::filesystem::path path;
  if (!platform::path_from_name(name, path)) return false;
  for (const std::filesystem::path& component : path) {
    if (component.native().size() > kLongestNameComponent) return true;
  }
  return false;
}

// A named pipe would hold the opening until some other program writes to it.
bool is_other_than_regular_file(const std::string& name) {
  std::filesystem::path path;
  if (!platform::path_from_name(name, path)) return false;  // the opening refuses the name
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error || !std::filesystem::exists(status)) return false;  // the opening tells why
  return !std::filesystem::is_regular_file(status);
}

// A file written may be a device or a pipe (the null device, another program); the file read, the
// TOPAS output file, which every pass reads again from its start, must be a regular file.
std::optional<IoFailure> open_stream(std::string_view name_as_typed, bool for_writing, int channel,
                                     bool& created, std::FILE*& stream) {
  const auto denied = [&] {
    return IoFailure{IoError::kPermissionDenied, channel, full_path_label(name_as_typed)};
  };
  const std::string path(name_for_opening(name_as_typed));
  stream = nullptr;
  int open_error = ENOENT;
  // No file system takes a NUL in a name, and opening would quietly use the name before it.
  if (!path.empty() && path.find('\0') == std::string::npos) {
    if (!for_writing && is_other_than_regular_file(path)) return denied();
    errno = 0;
    stream = for_writing ? platform::open_for_writing(path, created)
                         : platform::open_without_waiting(path);
    open_error = errno;
  }
  if (stream == nullptr) return opening_failure(name_as_typed, open_error, for_writing, channel);
  // Again of the open file: a Windows device (NUL) has no kind before it is opened, and the name
  // may lead to another file by now.
  if (!for_writing && !platform::is_regular_file(stream)) {
    std::fclose(stream);
    stream = nullptr;
    return denied();
  }
  return std::nullopt;
}

}  // namespace

std::string_view name_for_opening(std::string_view name_as_typed) {
  const std::size_t first = name_as_typed.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = name_as_typed.find_last_not_of(' ');
  return name_as_typed.substr(first, last - first + 1);
}

std::string full_path_label(std::string_view name_as_typed) {
  const std::string_view name = name_for_opening(name_as_typed);
  if (name.empty()) return {};
  return platform::full_path(name);
}

IoError open_failure_code(std::string_view name_opened, int errno_value) {
  if (name_opened.empty()) return IoError::kFileNotFound;
  switch (errno_value) {
    case ENAMETOOLONG:
    case EINVAL:  // Windows: characters that a file name may not hold
      return IoError::kBadFileName;
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
      // Windows reports a name longer than the file system takes as not found.
      return has_too_long_component(name_opened) ? IoError::kBadFileName : IoError::kFileNotFound;
    default:  // no right to read or write, a directory, a read-only file system, ...
      return IoError::kPermissionDenied;
  }
}

IoFailure opening_failure(std::string_view name_as_typed, int errno_value, bool for_writing,
                          int channel) {
  if (const std::size_t nul = name_as_typed.find('\0'); nul != std::string_view::npos) {
    return {IoError::kBadFileName, channel, full_path_label(name_as_typed.substr(0, nul))};
  }
  // Memory that runs out at the opening is a failed read or write of the file.
  const std::string_view path = name_for_opening(name_as_typed);
  const IoError code = errno_value != ENOMEM ? open_failure_code(path, errno_value)
                       : for_writing         ? IoError::kWriteFailed
                                             : IoError::kReadFailed;
  return {code, channel, full_path_label(name_as_typed)};
}

std::optional<IoFailure> open_input_file(std::string_view name_as_typed, int channel,
                                         std::FILE*& stream) {
  bool created = false;
  return open_stream(name_as_typed, false, channel, created, stream);
}

std::optional<IoFailure> open_output_file(OutputFile& file, std::string_view name_as_typed,
                                          int channel, OutputBuffering buffering) {
  file.label = full_path_label(name_as_typed);
  file.channel = channel;
  std::FILE* stream = nullptr;
  if (auto failure = open_stream(name_as_typed, true, channel, file.created, stream)) return failure;
  file.stream = stream;
  file.old_contents_cut = false;
  if (buffering == OutputBuffering::kLargeBlocks) {
    file.buffer.resize(kFileBufferSize);
    std::setvbuf(stream, file.buffer.data(), _IOFBF, file.buffer.size());
  } else {
    std::setvbuf(stream, nullptr, _IONBF, 0);
  }
  return std::nullopt;
}

platform::NameTarget look_up_for_writing(std::string_view name_as_typed) {
  const std::string path(name_for_opening(name_as_typed));
  if (path.empty() || path.find('\0') != std::string::npos) {
    platform::NameTarget nowhere;
    nowhere.error = path.empty() ? ENOENT : EINVAL;
    return nowhere;
  }
  return platform::look_up_for_writing(path);
}

platform::NameTarget target_of(std::FILE* stream) {
  platform::NameTarget target;
  if (stream != nullptr && platform::disk_file_identity(stream, target.identity)) {
    target.kind = platform::NameTarget::Kind::kFile;
  }
  return target;
}

}  // namespace hkl
