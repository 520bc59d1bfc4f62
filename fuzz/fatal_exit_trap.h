#pragma once
// Turns the fatal report's exit into an unwind back to the fuzz target, so that one process can
// meet many inputs that end a run. Run the targets with -close_fd_mask=3, so that the reports
// of thousands of malformed inputs do not drown the fuzzer's own output.

#include "io/fatal_report.h"

namespace fuzz {

struct FatalExit {
  int status;
};

[[noreturn]] inline void throw_fatal_exit(int status) { throw FatalExit{status}; }

inline void trap_fatal_exits() {
  hkl::set_fatal_exit_handler(throw_fatal_exit);
}

// Runs `body`; true when it ended through the fatal report.
template <typename Body>
bool ends_fatally(Body&& body) {
  try {
    body();
    return false;
  } catch (const FatalExit&) {
    return true;
  }
}

}  // namespace fuzz
