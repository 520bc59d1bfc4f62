#pragma once
// One run of the built topas2brisal in a scratch folder, and what it must leave there.

#include <map>
#include <string>
#include <vector>

#include "process_harness.h"

namespace topas2brisal_test {

// What a folder holds, in the form ScratchDir::entries() gives it.
using Entries = std::map<std::string, std::string>;

// Makes the entries in the folder: files with their bytes, folders (names ending in '/').
void prepare(const test_support::ScratchDir& dir, const Entries& entries);

// Runs topas2brisal with the arguments in the folder, with nothing on standard input.
test_support::RunResult run_in(
    const test_support::ScratchDir& dir, const std::vector<std::string>& arguments,
    test_support::FileAccess access = test_support::FileAccess::kInherited);

// The exit status, standard error and the whole folder afterwards; the tool never writes to
// standard output, whatever happens.
void expect_run(const test_support::RunResult& result, int exit_status, const std::string& err,
                const test_support::ScratchDir& dir, const Entries& entries);

}  // namespace topas2brisal_test
