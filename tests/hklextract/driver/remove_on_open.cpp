// Preloaded into hklextract by the fault tests (LD_PRELOAD): removes a file just before the
// program opens it for the n-th time, so that the TOPAS output file is gone between two passes
// at a point the test chooses. TOPAS_TOOLS_TEST_REMOVE_ON_OPEN="n:name" names the opening and
// the file, by the name the program opens it with.

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using OpenFunction = std::FILE* (*)(const char*, const char*);

int openings_of_the_file = 0;

std::FILE* open_after_removal(const char* real_name, const char* path, const char* mode) {
  if (const char* setting = std::getenv("TOPAS_TOOLS_TEST_REMOVE_ON_OPEN")) {
    char* name = nullptr;
    const long opening = std::strtol(setting, &name, 10);
    if (*name == ':' && std::strcmp(name + 1, path) == 0 && ++openings_of_the_file == opening) {
      unlink(path);
    }
  }
  const auto real_open = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, real_name));
  return real_open(path, mode);
}

}  // namespace

extern "C" std::FILE* fopen(const char* path, const char* mode) {
  return open_after_removal("fopen", path, mode);
}

extern "C" std::FILE* fopen64(const char* path, const char* mode) {
  return open_after_removal("fopen64", path, mode);
}
