// The bundled example, run as its README shows: topas2brisal on the Pawley input, then
// hklextract on the TOPAS output with the answers on standard input. Every file it leaves, and
// hklextract's console, are compared with the expected files committed under examples/expected.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "process_harness.h"

namespace {

using test_support::Entries;
using test_support::RunResult;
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

  const RunResult naming = test_support::run_program(
      test_support::topas2brisal_path(), {"pawley.inp", "pawley_named.inp"}, "", dir.path());
  EXPECT_EQ(naming.exit_status, 0);
  EXPECT_EQ(naming.out, "");
  EXPECT_EQ(naming.err, "");

  const RunResult extraction = test_support::run_program(
      test_support::hklextract_path(), {}, example_file("answers.txt"), dir.path());
  EXPECT_EQ(extraction.exit_status, 0);
  EXPECT_EQ(extraction.out, example_file("expected/hklextract_console.txt"));
  EXPECT_EQ(extraction.err, "");

  Entries expected = given;
  for (const char* written : {"pawley_named.inp", "pawley.hkl", "parameter_input.asc",
                              "advanced.asc"}) {
    expected[written] = example_file(std::string("expected/") + written);
  }
  EXPECT_EQ(dir.entries(), expected);
}

}  // namespace
