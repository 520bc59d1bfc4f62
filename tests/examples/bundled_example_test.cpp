// The bundled example, run as the manual pages' EXAMPLES show: topas2brisal on the Pawley
// input, then hklextract on the TOPAS output with the answers on standard input. Every file it
// leaves, and hklextract's console, are compared with the expected files committed under
// examples/expected.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "process_harness.h"
#include "whole_run.h"

namespace {

using test_support::Entries;
using test_support::expect_whole_run;
using test_support::ScratchDir;

std::string example_file(const std::string& relative) {
  std::ifstream file(std::filesystem::path(TOPAS_TOOLS_EXAMPLES_DIR) / relative, std::ios::binary);
  EXPECT_TRUE(file.is_open()) << relative;
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(BundledExample, BothToolsWriteTheExpectedFiles) {
  ScratchDir dir;
  const Entries given = {{"pawley.inp", example_file("pawley.inp")},
                         {"pawley_named.out", example_file("pawley_named.out")},
                         {"answers.txt", example_file("answers.txt")}};
  dir.make_entries(given);

  Entries named = given;
  named["pawley_named.inp"] = example_file("expected/pawley_named.inp");
  expect_whole_run(
      test_support::run_program(test_support::topas2brisal_path(),
                                {"pawley.inp", "pawley_named.inp"}, "", dir.path()),
      dir, {0, "", "", named});

  Entries extracted = named;
  for (const char* written : {"pawley.hkl", "parameter_input.asc", "advanced.asc"}) {
    extracted[written] = example_file(std::string("expected/") + written);
  }
  expect_whole_run(test_support::run_program(test_support::hklextract_path(), {},
                                             example_file("answers.txt"), dir.path()),
                   dir, {0, example_file("expected/hklextract_console.txt"), "", extracted});
}

}  // namespace
