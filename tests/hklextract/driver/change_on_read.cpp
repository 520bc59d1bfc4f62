// Preloaded into hklextract by the fault tests (LD_PRELOAD): holds back the n-th positioned read
// of the run (the TOPAS output file is the only file it reads so) and changes the folder before
// the read goes on, at the point of the run the test chooses. With a file of one read buffer or
// less, read 1 is pass 1, read 2 pass 2 and read 3 pass 3.
//   TOPAS_TOOLS_TEST_CHANGE_ON_READ="n:what:name[:source]", what being
//   * remove:  removes the file `name`;
//   * replace: renames `name` to `name.moved` and puts a new file in its place by name, a copy
//              of `source` or, without one, a file that holds "put in its place" and CR LF;
//   * rewrite: writes a copy of `source` over `name` in place (the same file, emptied first);
//   * rewrite_keeping_times: the same, then gives `name` its old access and modification times
//              back, as cp -p, touch -r or rsync -t --inplace do;
//   * rewrite_keeping_times_and_rename: the same, then renames `name` to `name.moved`;
//   * pipe:    renames `name` to `name.moved` and puts a named pipe in its place;
//   * fail:    makes this read and every one after it fail with an I/O error, as a disk that
//              gives up does (`name` unused).

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using ReadFunction = ssize_t (*)(int, void*, size_t, off_t);

// Counted atomically: the stretch readers of the matrix read on several threads at once.
std::atomic<long> reads = 0;

struct Change {
  long read = 0;
  std::string what;
  std::string name;
  std::string source;
};

// The setting cut at its colons; read 0 when there is none.
Change chosen_change() {
  Change change;
  const char* setting = std::getenv("TOPAS_TOOLS_TEST_CHANGE_ON_READ");
  if (setting == nullptr) return change;
  std::string parts[4];
  int part = 0;
  for (const char* c = setting; *c != '\0'; ++c) {
    if (*c == ':' && part < 3) {
      ++part;
    } else {
      parts[part] += *c;
    }
  }
  change.read = std::strtol(parts[0].c_str(), nullptr, 10);
  change.what = parts[1];
  change.name = parts[2];
  change.source = parts[3];
  return change;
}

// Writes `name` anew, through the same file when it exists: a copy of `source`, or the line
// that tells a replacement.
void write_file(const std::string& name, const std::string& source) {
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (file == nullptr) return;
  if (source.empty()) {
    std::fputs("put in its place\r\n", file);
  } else if (std::FILE* from = std::fopen(source.c_str(), "rb")) {
    char block[4096];
    for (std::size_t count; (count = std::fread(block, 1, sizeof block, from)) > 0;) {
      std::fwrite(block, 1, count, file);
    }
    std::fclose(from);
  }
  std::fclose(file);
}

void make_change(const Change& change) {
  if (change.what == "remove") {
    unlink(change.name.c_str());
  } else if (change.what == "replace") {
    std::rename(change.name.c_str(), (change.name + ".moved").c_str());
    write_file(change.name, change.source);
  } else if (change.what == "rewrite") {
    write_file(change.name, change.source);
  } else if (change.what.starts_with("rewrite_keeping_times")) {
    struct stat before = {};
    stat(change.name.c_str(), &before);
    write_file(change.name, change.source);
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    utimensat(AT_FDCWD, change.name.c_str(), times, 0);
    if (change.what.ends_with("_and_rename")) {
      std::rename(change.name.c_str(), (change.name + ".moved").c_str());
    }
  } else if (change.what == "pipe") {
    std::rename(change.name.c_str(), (change.name + ".moved").c_str());
    mkfifo(change.name.c_str(), 0600);
  }
}

ssize_t read_after_change(const char* real_name, int descriptor, void* bytes, size_t count,
                          off_t offset) {
  static const Change change = chosen_change();
  const long read = ++reads;
  if (read == change.read) make_change(change);
  if (change.what == "fail" && change.read > 0 && read >= change.read) {
    errno = EIO;
    return -1;
  }
  const auto real_read = reinterpret_cast<ReadFunction>(dlsym(RTLD_NEXT, real_name));
  return real_read(descriptor, bytes, count, offset);
}

}  // namespace

extern "C" ssize_t pread(int descriptor, void* bytes, size_t count, off_t offset) {
  return read_after_change("pread", descriptor, bytes, count, offset);
}

extern "C" ssize_t pread64(int descriptor, void* bytes, size_t count, off_t offset) {
  return read_after_change("pread64", descriptor, bytes, count, offset);
}
