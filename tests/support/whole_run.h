#pragma once
// The check of one whole run of a tool, the same in every end-to-end test: a run is right only
// when its exit status, every byte of both outputs and every entry of its folder are.

#include <string>

#include "process_harness.h"

namespace test_support {

// What a run must leave: its exit status, standard output, standard error and the folder's
// entries afterwards (the files it was given among them).
struct WholeRun {
  int exit_status = 0;
  std::string out;
  std::string err;
  Entries folder;
};

void expect_whole_run(const RunResult& result, const ScratchDir& dir, const WholeRun& expected);

}  // namespace test_support
