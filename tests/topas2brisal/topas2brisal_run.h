#pragma once
// One run of the built topas2brisal in a scratch folder, and what it must leave there.

#include <filesystem>
#include <string>
#include <vector>

#include "process_harness.h"
#include "whole_run.h"

namespace topas2brisal_test {

// Runs topas2brisal with the arguments in the folder, with nothing on standard input.
test_support::RunResult run_in(
    const test_support::ScratchDir& dir, const std::vector<std::string>& arguments,
    test_support::FileAccess access = test_support::FileAccess::kInherited);

// The exit status, standard error and the whole folder afterwards; the tool never writes to
// standard output, whatever happens.
void expect_run(const test_support::RunResult& result, int exit_status, const std::string& err,
                const test_support::ScratchDir& dir, const test_support::Entries& entries);

// A run that cannot open one of the files it is given.
struct OpenFailureCase {
  const char* name;
  test_support::Entries before;  // also what the folder holds afterwards
  std::vector<std::string> arguments;
  std::string report;  // the line on standard error, without its line end
};

// Runs the case in a fresh folder, with the permissions of `restricted` (a file or folder of
// the case) set for the run when it is given: exit status 1, the report, the folder unchanged.
void expect_cannot_open(const OpenFailureCase& c,
                        test_support::FileAccess access = test_support::FileAccess::kInherited,
                        const char* restricted = nullptr,
                        std::filesystem::perms permissions = std::filesystem::perms::none);

}  // namespace topas2brisal_test
