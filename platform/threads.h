#pragma once
// Helper threads for work that fewer threads, or this one alone, can also do: a thread the
// system refuses is no failure, and each holds no memory but its small stack, given back when it
// ends, so that a run with helpers leaves as much memory free as one without.

#include <cstddef>

namespace platform {

inline constexpr unsigned kMostHelperThreads = 8;

// Runs work(context, k) on helper threads k = 1, 2, ... up to `helpers` (at most
// kMostHelperThreads), each on a stack of `stack_bytes`, started in turn until the system refuses
// one, and work(context, 0) on this thread once they are started. Returns when all have ended,
// with the number of helpers that ran. No exception may leave the work.
unsigned run_with_helpers(unsigned helpers, std::size_t stack_bytes, void (*work)(void*, unsigned),
                          void* context);

}  // namespace platform
