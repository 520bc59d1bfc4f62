#include "file_access.h"

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/file_identity.h"
#include "platform/file_kind.h"
#include "platform/file_name.h"
#include "platform/file_open.h"
#include "platform/full_path.h"

namespace hkl {
namespace {

// The longest name of one folder or file that common file systems (ext4, NTFS) take.
constexpr std::size_t kLongestNameComponent = 255;

// As many links in a row as Linux follows before it gives up (ELOOP).
constexpr std::size_t kMostLinksFollowed = 40;

bool has_too_long_component(std::string_view name) {
  std::filesystem::path path;
  if (!platform::path_from_name(name, path)) return false;
  for (const std::filesystem::path& component : path) {
    if (component.native().size() > kLongestNameComponent) return true;
  }
  return false;
}

// What a file must be for a run to open it.
enum class FileKind {
  kAny,          // files written: a device or a pipe (the null device, another program) will do
  kRegularFile,  // the TOPAS output file, which every pass reads again from its start
};

// True when the named file exists and is no regular file. Tested before the TOPAS output file is
// opened: a named pipe would hold the opening until some other program writes to it.
bool is_other_than_regular_file(const std::string& name) {
  std::filesystem::path path;
  if (!platform::path_from_name(name, path)) return false;  // the opening refuses the name
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error || !std::filesystem::exists(status)) return false;  // the opening tells why
  return !std::filesystem::is_regular_file(status);
}

// Opens the file named as typed, or ends the run with the report for `channel`. A file of the
// wrong kind is refused as a file that may not be accessed.
std::FILE* open_or_report(std::string_view name_as_typed, const char* mode, int channel,
                          FileKind kind) {
  // No file system takes a NUL in a name, and opening would quietly use the name before it.
  if (const std::size_t nul = name_as_typed.find('\0'); nul != std::string_view::npos) {
    fatal_io_report(IoError::kBadFileName, channel, full_path_label(name_as_typed.substr(0, nul)));
  }
  const std::string path(name_for_opening(name_as_typed));
  std::FILE* stream = nullptr;
  int open_error = 0;
  if (!path.empty()) {
    if (kind == FileKind::kRegularFile && is_other_than_regular_file(path)) {
      fatal_io_report(IoError::kPermissionDenied, channel, full_path_label(name_as_typed));
    }
    errno = 0;
    stream = platform::open_file(path, mode);
    open_error = errno;
  }
  if (stream == nullptr) {
    // Memory that runs out at the opening is a failed read or write of the file.
    const IoError code = open_error != ENOMEM ? open_failure_code(path, open_error)
                         : mode[0] == 'r'     ? IoError::kReadFailed
                                              : IoError::kWriteFailed;
    fatal_io_report(code, channel, full_path_label(name_as_typed));
  }
  // Checked again on the file opened: on Windows a device such as NUL or CON has no kind
  // before it is opened, and the name may have been given to another file meanwhile.
  if (kind == FileKind::kRegularFile && !platform::is_regular_file(stream)) {
    std::fclose(stream);
    fatal_io_report(IoError::kPermissionDenied, channel, full_path_label(name_as_typed));
  }
  return stream;
}

// The name as the file system takes it, or nothing for a blank name or one it cannot take.
bool path_of_name(std::string_view name_as_typed, std::filesystem::path& path) {
  // A name that holds a NUL names no file; its opening refuses it.
  if (name_as_typed.find('\0') != std::string_view::npos) return false;
  return platform::path_from_name(name_for_opening(name_as_typed), path) && !path.empty();
}

// The places that opening a name leads through: its full path, then, while that is a link to a
// file that does not exist, the place the link points to (opening a link makes that file). The
// paths keep their ".." for the system to resolve: after a linked folder, ".." leads to the
// parent of the folder linked to, not back to the link's own folder, as removing it by the text
// of the path would have it.
std::vector<std::filesystem::path> places_opened_through(std::string_view name_as_typed) {
  std::vector<std::filesystem::path> places(1);
  std::error_code error;
  if (std::filesystem::path typed; path_of_name(name_as_typed, typed)) {
    places.back() = std::filesystem::absolute(typed, error);
  }
  while (places.size() <= kMostLinksFollowed &&
         std::filesystem::is_symlink(std::filesystem::symlink_status(places.back(), error))) {
    const std::filesystem::path target = std::filesystem::read_symlink(places.back(), error);
    if (error) break;
    places.push_back(places.back().parent_path() / target);
  }
  return places;
}

// True when two full paths are one name in one folder, the folder known by its identity. The
// folders are compared by the overload that throws: the one with an error code is noexcept, and
// libc++'s allocates inside it, so that memory running out there would end the program
// (std::terminate) before its report.
bool same_place(const std::filesystem::path& first, const std::filesystem::path& second) {
  bool same_folder = false;
  try {
    same_folder = std::filesystem::equivalent(first.parent_path(), second.parent_path());
  } catch (const std::filesystem::filesystem_error&) {
    return first == second;  // a folder that does not exist: nothing is made there
  }
  return same_folder && platform::same_name_in_folder(first.filename(), second.filename());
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

bool name_the_same_file(std::string_view first_as_typed, std::string_view second_as_typed) {
  std::filesystem::path first;
  std::filesystem::path second;
  if (!path_of_name(first_as_typed, first) || !path_of_name(second_as_typed, second)) {
    return false;
  }
  std::error_code error;
  const bool first_exists = std::filesystem::exists(first, error);
  const bool second_exists = std::filesystem::exists(second, error);
  // Existing files are the same by their identity (device and inode, or on Windows volume and
  // file index), whatever the spellings and links that lead to them, at any length of path.
  if (first_exists && second_exists) {
    return platform::same_named_file(name_for_opening(first_as_typed),
                                     name_for_opening(second_as_typed));
  }
  if (first_exists || second_exists) return false;
  // Two files not made yet are the same when opening either would make it in the same place.
  return same_place(places_opened_through(first_as_typed).back(),
                    places_opened_through(second_as_typed).back());
}

bool name_leads_to_entry(std::string_view name_as_typed, std::string_view entry_name) {
  std::filesystem::path path;
  std::filesystem::path entry;
  if (!path_of_name(name_as_typed, path) ||
      !platform::path_from_name(full_path_label(entry_name), entry)) {
    return false;
  }
  for (const std::filesystem::path& place : places_opened_through(name_as_typed)) {
    if (same_place(place, entry)) return true;
  }
  return false;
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
      return has_too_long_component(open_path) ? IoError::kBadFileName : IoError::kFileNotFound;
    default:  // no right to read or write, a directory, a read-only file system, ...
      return IoError::kPermissionDenied;
  }
}

std::FILE* open_input_file_or_report(std::string_view name_as_typed, int channel) {
  return open_or_report(name_as_typed, "rb", channel, FileKind::kRegularFile);
}

void open_output_file_or_report(OutputFile& file, std::string_view name_as_typed, int channel,
                                OutputBuffering buffering) {
  file.label = full_path_label(name_as_typed);
  file.channel = channel;
  // Appending creates a missing file, keeps an existing one whole and checks the right to write.
  attach_output_stream(file, open_or_report(name_as_typed, "ab", channel, FileKind::kAny),
                       buffering);
}

}  // namespace hkl
