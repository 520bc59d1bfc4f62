// Preloaded into hklextract by the memory tests (LD_PRELOAD): makes the n-th allocation of the
// run fail, as it would when memory runs out at that point. The tool carries its own C++
// library, so the allocations are caught where every one of them ends up, in malloc (and
// aligned_alloc, for the aligned ones), the C library's own included.
// * TOPAS_TOOLS_TEST_FAIL_ALLOCATION="n" fails the n-th allocation (counted from 1), and no other;
//   "n+" fails the n-th and every one after it, as memory that stays used up would;
// * TOPAS_TOOLS_TEST_ALLOCATION_COUNT="path" writes, when the program ends, how many allocations
//   it asked for, so that a test knows how many runs meet every allocation once, and how many of
//   them came before its main (the C++ runtime's own and the static objects'), or -1 when main
//   was not seen, so that a test can tell the runtime's failures from the program's.

#include <dlfcn.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

// glibc's allocator under its own names, which the replacements below hand on to.
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_memalign(std::size_t alignment, std::size_t size);

namespace {

std::atomic<long> allocations = 0;
std::atomic<long> allocations_before_main = -1;

// Read at the first allocation: getenv needs no memory.
struct Failing {
  long first = 0;  // 0: none
  bool and_after = false;
};

bool fails_now() {
  static const Failing failing = [] {
    Failing chosen;
    const char* setting = std::getenv("TOPAS_TOOLS_TEST_FAIL_ALLOCATION");
    if (setting == nullptr) return chosen;
    char* end = nullptr;
    chosen.first = std::strtol(setting, &end, 10);
    chosen.and_after = *end == '+';
    return chosen;
  }();
  const long n = ++allocations;
  if (failing.first == 0 || n < failing.first || (n > failing.first && !failing.and_after)) {
    return false;
  }
  errno = ENOMEM;
  return true;
}

// The count, written once the program has ended its run, whichever way it ended.
struct CountAtExit {
  ~CountAtExit() {
    const char* path = std::getenv("TOPAS_TOOLS_TEST_ALLOCATION_COUNT");
    if (path == nullptr) return;
    const long count = allocations.load();
    if (std::FILE* file = std::fopen(path, "w")) {
      std::fprintf(file, "%ld %ld\n", count, allocations_before_main.load());
      std::fclose(file);
    }
  }
} count_at_exit;

using MainFunction = int (*)(int, char**, char**);
MainFunction program_main = nullptr;

int main_after_counting(int argc, char** argv, char** envp) {
  allocations_before_main = allocations.load();
  return program_main(argc, argv, envp);
}

}  // namespace

// The C library's start of the program, which calls the static constructors and then main: main
// is called through the counting one above.
extern "C" int __libc_start_main(MainFunction main, int argc, char** argv, void (*init)(),
                                 void (*fini)(), void (*rtld_fini)(), void* stack_end) {
  using StartFunction = int (*)(MainFunction, int, char**, void (*)(), void (*)(), void (*)(),
                                void*);
  program_main = main;
  const auto start = reinterpret_cast<StartFunction>(dlsym(RTLD_NEXT, "__libc_start_main"));
  return start(main_after_counting, argc, argv, init, fini, rtld_fini, stack_end);
}

extern "C" void* malloc(std::size_t size) {
  return fails_now() ? nullptr : __libc_malloc(size);
}

extern "C" void* aligned_alloc(std::size_t alignment, std::size_t size) {
  return fails_now() ? nullptr : __libc_memalign(alignment, size);
}
