#pragma once
// A test fixture for code that works on files in the working directory: each test runs with a
// fresh scratch folder as the working directory.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "process_harness.h"

namespace test_support {

// The folder becomes the working directory before the test and is removed, with everything in
// it, after the test; the previous working directory is restored.
class ScratchWorkingDir : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  const ScratchDir& dir() const { return dir_; }
  // The folder as the code under test sees it: the working directory, links resolved.
  const std::filesystem::path& folder() const { return folder_; }
  // The full path of `name` in the folder, as the code under test reports it.
  std::string full_path(std::string_view name) const { return (folder_ / name).string(); }

 private:
  ScratchDir dir_;
  std::filesystem::path folder_;
  std::filesystem::path previous_;
};

}  // namespace test_support
