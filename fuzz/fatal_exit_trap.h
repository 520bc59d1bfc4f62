#pragma once
// The fatal report unwinds back to the fuzz target in the fuzzers' build (hkl::FatalExit), so
// that one process can meet many inputs that end a run. Run the targets with -close_fd_mask=3,
// so that the reports of thousands of malformed inputs do not drown the fuzzer's own output.

#include "io/fatal_report.h"

namespace fuzz {

// Runs `body`; true when it ended through the fatal report.
template <typename Body>
bool ends_fatally(Body&& body) {
  try {
    body();
    return false;
  } catch (const hkl::FatalExit&) {
    return true;
  }
}

}  // namespace fuzz
