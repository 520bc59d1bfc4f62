#include "topas2brisal_run.h"

#include <gtest/gtest.h>

namespace topas2brisal_test {

using test_support::Entries;
using test_support::FileAccess;
using test_support::RunResult;
using test_support::ScratchDir;

RunResult run_in(const ScratchDir& dir, const std::vector<std::string>& arguments,
                 FileAccess access) {
  return test_support::run_program(test_support::topas2brisal_path(), arguments, "", dir.path(),
                                   access);
}

void expect_run(const RunResult& result, int exit_status, const std::string& err,
                const ScratchDir& dir, const Entries& entries) {
  EXPECT_EQ(result.exit_status, exit_status);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, err);
  EXPECT_EQ(dir.entries(), entries);
}

}  // namespace topas2brisal_test
