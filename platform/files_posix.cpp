#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <system_error>

#include "files.h"
#include "files_internal.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/vfs.h>
#elif defined(__APPLE__)
#include <sys/mount.h>
#include <sys/param.h>
#endif

namespace platform {

namespace {

std::string without_dot_parts(std::string_view path) {
  std::string kept = path.starts_with('/') ? "/" : "";
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (!part.empty() && part != ".") {
      if (!kept.empty() && !kept.ends_with('/')) kept += '/';
      kept += part;
    }
    start = end + 1;
  }
  // A name that ends as a folder's does ("sub/", "sub/.") keeps that end.
  if ((path.ends_with('/') || path.ends_with("/.")) && !kept.ends_with('/')) kept += '/';
  return kept;
}

// O_NONBLOCK keeps the opening of a named pipe from waiting; once open, every file waits as usual.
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
constexpr int kMostLinks = 40;         // as many links in a row as the system follows

// Where the symbolic links at the end of `name` lead, maybe to no file yet (the system follows
// those of its folders); false when a link cannot be read or they go round.
bool name_after_links(const std::string& name, std::string& final_name) {
  final_name = name;
  for (int links = 0;; ++links) {
    struct stat status = {};
    if (lstat(final_name.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return true;
    if (links == kMostLinks) {
      errno = ELOOP;
      return false;
    }
    // No link that the system follows holds a longer name than PATH_MAX.
    std::string target(PATH_MAX, '\0');
    const ssize_t length = readlink(final_name.c_str(), target.data(), target.size());
    if (length < 0) return false;
    if (static_cast<std::size_t>(length) == target.size()) {
      errno = ENAMETOOLONG;
      return false;
    }
    target.resize(static_cast<std::size_t>(length));
    const std::size_t slash = final_name.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : final_name.substr(0, slash + 1);
    final_name = target.starts_with('/') ? target : folder + target;
  }
}

void take_numbers(const struct stat& status, FileIdentity& identity) {
  identity.device = static_cast<std::uint64_t>(status.st_dev);
  identity.index = static_cast<std::uint64_t>(status.st_ino);
}

void take_state(const struct stat& status, FileState& state) {
  state.size = static_cast<std::int64_t>(status.st_size);
#ifdef __APPLE__
  const struct timespec& modified = status.st_mtimespec;
  const struct timespec& changed = status.st_ctimespec;
#else
  const struct timespec& modified = status.st_mtim;
  const struct timespec& changed = status.st_ctim;
#endif
  state.modified = static_cast<std::int64_t>(modified.tv_sec) * 1000000000 + modified.tv_nsec;
  state.changed = static_cast<std::int64_t>(changed.tv_sec) * 1000000000 + changed.tv_nsec;
}

// The lock of the whole file however long it grows (a length of 0), waited for.
int set_whole_file_lock(std::FILE* stream, short type) {
  struct flock whole = {};
  whole.l_type = type;
  whole.l_whence = SEEK_SET;
  int result = 0;
  do {
    result = fcntl(fileno(stream), F_SETLKW, &whole);
  } while (result != 0 && errno == EINTR);
  return result;
}

// The file systems whose inode numbers follow the file: local disks and memory. Elsewhere (FUSE,
// overlayfs, NFS, SMB, 9p) they may be made up as names are met.
#if defined(__EMSCRIPTEN__)
bool numbers_may_differ(int) { return false; }  // one file system, in memory
bool folder_folds_case(const std::string&) { return false; }
#elif defined(__linux__)
constexpr std::uint32_t kExt4 = 0xEF53, kXfs = 0x58465342, kBtrfs = 0x9123683E, kTmpfs = 0x01021994,
                        kRamfs = 0x858458F6, kF2fs = 0xF2F52010, kZfs = 0x2FC12FC1, kFat = 0x4D44,
                        kExfat = 0x2011BAB0, kNtfs3 = 0x7366746E;

bool numbers_may_differ(int descriptor) {
  struct statfs file_system = {};
  if (fstatfs(descriptor, &file_system) != 0) return true;
  switch (static_cast<std::uint32_t>(file_system.f_type)) {
    case kExt4: case kXfs: case kBtrfs: case kTmpfs: case kRamfs: case kF2fs: case kZfs:
    case kFat: case kExfat: case kNtfs3:
      return false;
    default:
      return true;
  }
}

bool folder_folds_case(const std::string& folder) {
  struct statfs file_system = {};
  if (statfs(folder.c_str(), &file_system) != 0) return false;
  const auto type = static_cast<std::uint32_t>(file_system.f_type);
  return type == kFat || type == kExfat;
}
#elif defined(__APPLE__)
bool numbers_may_differ(int descriptor) {
  struct statfs file_system = {};
  if (fstatfs(descriptor, &file_system) != 0) return true;
  const std::string_view type(file_system.f_fstypename);
  return type != "apfs" && type != "hfs" && type != "msdos" && type != "exfat";
}

bool folder_folds_case(const std::string& folder) {
  return pathconf(folder.c_str(), _PC_CASE_SENSITIVE) == 0;
}
#else
bool numbers_may_differ(int) { return true; }
bool folder_folds_case(const std::string&) { return false; }
#endif

bool descriptor_identity(int descriptor, FileIdentity& identity) {
  struct stat status = {};
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) return false;
  take_numbers(status, identity);
  take_state(status, identity.state);
  identity.numbers_may_differ = numbers_may_differ(descriptor);
  identity.digest = identity.numbers_may_differ ? contents_digest(descriptor, identity.state.size)
                                                : std::nullopt;
  return true;
}

void look_up_missing(const std::string& final_name, NameTarget& target) {
  const std::size_t slash = final_name.find_last_of('/');
  const std::string leaf = slash == std::string::npos ? final_name : final_name.substr(slash + 1);
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : final_name.substr(0, slash);
  // A name that ends as a folder's can make no file.
  if (leaf.empty() || leaf == "." || leaf == "..") {
    target.error = EISDIR;
    return;
  }
  struct stat status = {};
  const bool found = stat(folder.c_str(), &status) == 0;
  if (!found || !S_ISDIR(status.st_mode)) {
    target.error = found ? ENOTDIR : errno;
    return;
  }
  target.kind = NameTarget::Kind::kMissing;
  take_numbers(status, target.identity);
  target.leaf = leaf;
  target.folder_folds_case = folder_folds_case(folder);
  if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) target.error = errno;
}

}  // namespace

bool path_from_name(std::string_view name, std::filesystem::path& path) {
  path = std::string(name);
  return true;
}

std::string full_path(std::string_view name) {
  if (name.starts_with('/')) return without_dot_parts(name);
  // Room of its own: memory running out must not leave the name unresolved.
  char folder[PATH_MAX];
  if (getcwd(folder, sizeof folder) != nullptr) {
    return without_dot_parts(std::string(folder) + "/" + std::string(name));
  }
  const std::filesystem::path path{std::string(name)};
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(path, error);
  return without_dot_parts((error ? path : full).string());
}

std::FILE* open_without_waiting(std::string_view name) {
  return stream_without_waiting(open(std::string(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC),
                                "rb");
}

std::FILE* open_for_reading(std::string_view name) {
  std::FILE* stream = std::fopen(std::string(name).c_str(), "rb");
  struct stat status = {};
  if (stream != nullptr && fstat(fileno(stream), &status) == 0 && S_ISDIR(status.st_mode)) {
    std::fclose(stream);
    errno = EISDIR;
    return nullptr;
  }
  return stream;
}

std::FILE* open_for_writing(std::string_view name, bool& created) {
  const std::string path(name);
  created = false;
  // A file that another program makes in between (EEXIST) is opened as it is.
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = open(path.c_str(), kWriting);
    if (fd >= 0 || errno != ENOENT) return stream_without_waiting(fd, "ab");
    std::string final_name;
    if (!name_after_links(path, final_name)) return nullptr;
    fd = open(final_name.c_str(), kWriting | O_CREAT | O_EXCL, kNewFileMode);
    created = fd >= 0;
    if (fd >= 0 || errno != EEXIST) return stream_without_waiting(fd, "ab");
  }
  return nullptr;
}

std::int64_t read_native_at(NativeFile file, std::int64_t offset, char* bytes, std::size_t count) {
  std::size_t total = 0;
  while (total < count) {
    const ssize_t read = pread(file, bytes + total, count - total,
                               static_cast<off_t>(offset + static_cast<std::int64_t>(total)));
    if (read < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (read == 0) break;
    total += static_cast<std::size_t>(read);
  }
  return static_cast<std::int64_t>(total);
}

std::int64_t read_at(std::FILE* file, std::int64_t offset, char* bytes, std::size_t count) {
  return read_native_at(fileno(file), offset, bytes, count);
}

bool file_state(std::FILE* file, FileState& state) {
  struct stat status = {};
  if (fstat(fileno(file), &status) != 0) return false;
  take_state(status, state);
  return true;
}

bool truncate_to_empty(std::FILE* stream) { return ftruncate(fileno(stream), 0) == 0; }

bool is_regular_file(std::FILE* stream) {
  struct stat status = {};
  return fstat(fileno(stream), &status) == 0 && S_ISREG(status.st_mode);
}

bool lock_file(std::FILE* stream) { return set_whole_file_lock(stream, F_WRLCK) == 0; }

void unlock_file(std::FILE* stream) { set_whole_file_lock(stream, F_UNLCK); }

bool disk_file_identity(std::FILE* stream, FileIdentity& identity) {
  return descriptor_identity(fileno(stream), identity);
}

NameTarget look_up_for_writing(std::string_view name) {
  NameTarget target;
  const std::string path(name);
  struct stat status = {};
  if (stat(path.c_str(), &status) != 0) {
    std::string final_name;
    if (errno != ENOENT || !name_after_links(path, final_name)) {
      target.error = errno;
    } else {
      look_up_missing(final_name, target);
    }
    return target;
  }
  // A device or a pipe is left to the writing: an opening here could hold a tape or end a reader.
  if (!S_ISREG(status.st_mode)) {
    if (S_ISDIR(status.st_mode)) target.error = EISDIR;
    return target;
  }
  target.kind = NameTarget::Kind::kFile;
  // Read where it may be, for the digest.
  if (const int reading = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); reading >= 0) {
    if (!descriptor_identity(reading, target.identity)) target.kind = NameTarget::Kind::kOther;
    close(reading);
  } else {
    take_numbers(status, target.identity);
    take_state(status, target.identity.state);
    target.identity.numbers_may_differ = true;
  }
  // Asked, not tried: an opening to write would copy the file up into the upper folder of an
  // overlayfs, and tell a program that watches the file of a write.
  if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) target.error = errno;
  return target;
}

bool same_leaf(const NameTarget& first, const NameTarget& second) {
  if (!first.folder_folds_case && !second.folder_folds_case) return first.leaf == second.leaf;
  // ASCII letters alone: the systems that fold case here do so at least for them.
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  return std::equal(first.leaf.begin(), first.leaf.end(), second.leaf.begin(), second.leaf.end(),
                    [&](char a, char b) { return lower(a) == lower(b); });
}

}  // namespace platform
