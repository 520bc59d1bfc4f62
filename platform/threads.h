#pragma once
// Helper threads for work that fewer, or this thread alone, can also do: a thread refused is no
// failure, and each holds only its small stack, given back at its end.

#include <cstddef>

namespace platform {

inline constexpr unsigned kMostHelperThreads = 8;

// work(context, k) on helpers k = 1 ... `helpers` (stacks of `stack_bytes`), started until the
// system refuses one, then work(context, 0) here; returns, once all have ended, the helpers that
// ran. No exception may leave the work.
unsigned run_with_helpers(unsigned helpers, std::size_t stack_bytes, void (*work)(void*, unsigned),
                          void* context);

}  // namespace platform
