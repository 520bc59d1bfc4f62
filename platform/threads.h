#pragma once
// Helper threads for work that this thread alone can also do, and the processors they may use:
// a thread refused is no failure, and each holds only its small stack, given back at its end.

#include <cstddef>

namespace platform {

inline constexpr unsigned kMostHelperThreads = 8;

// The processors of the process's affinity (what a container, `taskset` or a job object
// allows), at least 1; the machine's count where the system cannot tell.
unsigned usable_processor_count();

// work(context, k) on helpers k = 1 ... `helpers` (stacks of `stack_bytes`), started until the
// system refuses one, then work(context, 0) here; returns, once all have ended, the helpers that
// ran. No exception may leave the work.
unsigned run_with_helpers(unsigned helpers, std::size_t stack_bytes, void (*work)(void*, unsigned),
                          void* context);

}  // namespace platform
