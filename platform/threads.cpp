// One file for the three systems: each starts and ends a thread in a few lines.
#include "threads.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

#ifdef _WIN32
#include <windows.h>

#include <bit>
#include <cstdint>
#elif !defined(__EMSCRIPTEN__)
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <climits>
#endif

namespace platform {
namespace {

struct Helper {
  void (*work)(void*, unsigned) = nullptr;
  void* context = nullptr;
  unsigned number = 0;
#ifdef _WIN32
  HANDLE thread = nullptr;
#elif !defined(__EMSCRIPTEN__)
  pthread_t thread = {};
  void* stack = nullptr;
#endif
};

#ifdef _WIN32

DWORD WINAPI run_helper(LPVOID argument) {
  const Helper& helper = *static_cast<const Helper*>(argument);
  helper.work(helper.context, helper.number);
  return 0;
}

bool start(Helper& helper, std::size_t stack_bytes) {
  helper.thread = CreateThread(nullptr, stack_bytes, run_helper, &helper,
                               STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  return helper.thread != nullptr;
}

void wait_for(Helper& helper) {
  WaitForSingleObject(helper.thread, INFINITE);
  CloseHandle(helper.thread);
}

#elif defined(__EMSCRIPTEN__)

// A build for the web page has no threads (usable_processor_count).
bool start(Helper&, std::size_t) { return false; }
void wait_for(Helper&) {}

#else

void* run_helper(void* argument) {
  const Helper& helper = *static_cast<const Helper*>(argument);
  helper.work(helper.context, helper.number);
  return nullptr;
}

// The stack in whole pages, from the heap, so that it is given back when the thread ends: one
// that the thread library makes itself may be kept for a thread to come.
bool start(Helper& helper, std::size_t stack_bytes) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t size =
      (std::max<std::size_t>(stack_bytes, PTHREAD_STACK_MIN) + page - 1) / page * page;
  helper.stack = std::aligned_alloc(page, size);
  if (helper.stack == nullptr) return false;
  pthread_attr_t attributes;
  bool started = false;
  if (pthread_attr_init(&attributes) == 0) {
    started = pthread_attr_setstack(&attributes, helper.stack, size) == 0 &&
              pthread_create(&helper.thread, &attributes, run_helper, &helper) == 0;
    pthread_attr_destroy(&attributes);
  }
  if (!started) std::free(helper.stack);
  return started;
}

void wait_for(Helper& helper) {
  pthread_join(helper.thread, nullptr);
  std::free(helper.stack);
}

#endif

}  // namespace

unsigned usable_processor_count() {
#ifdef __EMSCRIPTEN__
  // A web page has no threads: a std::thread would abort the run, and a page opened from the
  // disk cannot have the cross-origin isolation that shared memory needs.
  return 1;
#elif defined(_WIN32)
  DWORD_PTR process_mask = 0;
  DWORD_PTR system_mask = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask) != 0 &&
      process_mask != 0) {
    return static_cast<unsigned>(std::popcount(static_cast<std::uint64_t>(process_mask)));
  }
#elif defined(__linux__)
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) {
    return static_cast<unsigned>(CPU_COUNT(&allowed));
  }
#endif
  const unsigned machine = std::thread::hardware_concurrency();
  return machine > 0 ? machine : 1;
}

unsigned run_with_helpers(unsigned helpers, std::size_t stack_bytes, void (*work)(void*, unsigned),
                          void* context) {
  Helper started[kMostHelperThreads];
  unsigned count = 0;
  while (count < std::min(helpers, kMostHelperThreads)) {
    started[count] = {work, context, count + 1};
    if (!start(started[count], stack_bytes)) break;
    ++count;
  }
  work(context, 0);
  for (unsigned i = 0; i < count; ++i) wait_for(started[i]);
  return count;
}

}  // namespace platform
