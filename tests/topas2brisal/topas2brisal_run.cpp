/*
 * Runs the built tool in a scratch folder and checks all that it leaves. The result of run_in goes
 * to expect_run, which adds the empty standard output to what is expected. expect_cannot_open
 * joins the two and compares the folder with the entries it was filled from.
 */
#include "topas2brisal_run.h"

#include <gtest/gtest.h>

#include <optional>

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
  test_support::expect_whole_run(result, dir, {exit_status, "", err, entries});
}

void expect_cannot_open(const OpenFailureCase& c, FileAccess access, const char* restricted,
                        std::filesystem::perms permissions) {
  ScratchDir dir;
  dir.make_entries(c.before);
  RunResult result;
  {
    // The block ends the restriction before expect_run reads the folder back, which a file without
    // read permission would prevent.
    std::optional<test_support::ScopedPermissions> restriction;
    if (restricted != nullptr) restriction.emplace(dir.file(restricted), permissions);
    result = run_in(dir, c.arguments, access);
  }
  expect_run(result, 1, test_support::crlf_lines({c.report}), dir, c.before);
}

}  // namespace topas2brisal_test
