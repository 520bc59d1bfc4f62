// Preloaded into hklextract by the fault tests (LD_PRELOAD): changes the folder just before the
// program opens a file for the n-th time, at a point of the run the test chooses; files are
// named as the program opens them.
// * TOPAS_TOOLS_TEST_REMOVE_ON_OPEN="n:name" removes the file, so that the TOPAS output file is
//   gone between two passes;
// * TOPAS_TOOLS_TEST_REPLACE_ON_OPEN="n:name:other" renames the file `other` to `other.moved`
//   and puts a new file in its place that holds "put in its place" and CR LF, so that a file
//   the program holds open is replaced by name; "n:name:other:source" puts a copy of the file
//   `source` in its place instead.

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using OpenFunction = std::FILE* (*)(const char*, const char*);

// Counted atomically: the stretch readers of the matrix open the file on several threads at once.
std::atomic<int> openings_before_removal = 0;
std::atomic<int> openings_before_replacement = 0;

// What follows "n:name" in the setting when this opening of `path` is its n-th opening ("" or
// ":other"); nothing otherwise.
const char* chosen_opening(const char* variable, const char* path, std::atomic<int>& openings) {
  const char* setting = std::getenv(variable);
  if (setting == nullptr) return nullptr;
  char* name = nullptr;
  const long opening = std::strtol(setting, &name, 10);
  if (*name != ':') return nullptr;
  ++name;
  const std::size_t length = std::strcspn(name, ":");
  if (std::strlen(path) != length || std::strncmp(name, path, length) != 0) return nullptr;
  return ++openings == opening ? name + length : nullptr;
}

// `names` is "other" or "other:source".
void replace(const char* names) {
  const char* const colon = std::strchr(names, ':');
  const std::string other = colon ? std::string(names, colon) : std::string(names);
  const std::string moved = other + ".moved";
  std::rename(other.c_str(), moved.c_str());
  const auto real_open = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, "fopen"));
  std::FILE* replacement = real_open(other.c_str(), "wb");
  if (replacement == nullptr) return;
  if (colon == nullptr) {
    std::fputs("put in its place\r\n", replacement);
  } else if (std::FILE* source = real_open(colon + 1, "rb")) {
    char block[4096];
    for (std::size_t count; (count = std::fread(block, 1, sizeof block, source)) > 0;) {
      std::fwrite(block, 1, count, replacement);
    }
    std::fclose(source);
  }
  std::fclose(replacement);
}

std::FILE* open_after_change(const char* real_name, const char* path, const char* mode) {
  if (chosen_opening("TOPAS_TOOLS_TEST_REMOVE_ON_OPEN", path, openings_before_removal)) {
    unlink(path);
  }
  const char* other =
      chosen_opening("TOPAS_TOOLS_TEST_REPLACE_ON_OPEN", path, openings_before_replacement);
  if (other != nullptr && *other == ':') replace(other + 1);
  const auto real_open = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, real_name));
  return real_open(path, mode);
}

}  // namespace

extern "C" std::FILE* fopen(const char* path, const char* mode) {
  return open_after_change("fopen", path, mode);
}

extern "C" std::FILE* fopen64(const char* path, const char* mode) {
  return open_after_change("fopen64", path, mode);
}
