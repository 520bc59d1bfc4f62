#pragma once
// Helper threads for work that can also be done by fewer threads, or by this one alone: a thread
// the system refuses (no memory for its stack, a limit on threads) is no failure, and a thread
// holds no memory but its small stack, given back when the thread ends, so that a run with
// helpers leaves as much memory free as a run without.

#include <cstddef>

namespace platform {

// The most helper threads that run_with_helpers starts.
inline constexpr unsigned kMostHelperThreads = 8;

// Runs work(context, k) on helper threads k = 1, 2, ... up to `helpers` (at most
// kMostHelperThreads), each on a stack of `stack_bytes`, started in turn until the system refuses
// one, and work(context, 0) on this thread once they are started; returns when every one has
// ended, with the number of helpers that ran. No exception may leave the work.
unsigned run_with_helpers(unsigned helpers, std::size_t stack_bytes, void (*work)(void*, unsigned),
                          void* context);

}  // namespace platform
