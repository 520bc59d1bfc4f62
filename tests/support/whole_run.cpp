/*
 * Checks a finished run's status, outputs and folder, going on after a mismatch so one failure
 * shows them all.
 */
#include "whole_run.h"

#include <gtest/gtest.h>

namespace test_support {

void expect_whole_run(const RunResult& result, const ScratchDir& dir, const WholeRun& expected) {
  EXPECT_EQ(result.exit_status, expected.exit_status);
  EXPECT_EQ(result.out, expected.out);
  EXPECT_EQ(result.err, expected.err);
  // An extra or missing entry fails too.
  EXPECT_EQ(dir.entries(), expected.folder);
}

}  // namespace test_support
