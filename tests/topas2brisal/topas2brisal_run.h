#pragma once
// One run of the built topas2brisal in a scratch folder, and what it must leave there.

#include <string>
#include <vector>

#include "process_harness.h"

namespace topas2brisal_test {

// Runs topas2brisal with the arguments in the folder, with nothing on standard input.
test_support::RunResult run_in(
    const test_support::ScratchDir& dir, const std::vector<std::string>& arguments,
    test_support::FileAccess access = test_support::FileAccess::kInherited);

// The exit status, standard error and the whole folder afterwards; the tool never writes to
// standard output, whatever happens.
void expect_run(const test_support::RunResult& result, int exit_status, const std::string& err,
                const test_support::ScratchDir& dir, const test_support::Entries& entries);

}  // namespace topas2brisal_test
