// Opening a file to read never waits on what is put under its name: a named pipe opens at once,
// so that its kind can be refused, while a regular file reads as ever.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

fs::path scratch_folder() {
  const fs::path folder = fs::temp_directory_path() /
                          ("platform_files_test_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  return folder;
}

TEST(OpenFileToRead, ANamedPipeWithoutAWriterOpensAtOnceAndIsNoRegularFile) {
  const fs::path pipe = scratch_folder() / "pipe.out";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // A blocking opening would wait here for a writer that never comes, until the test's timeout.
  std::FILE* stream = platform::open_without_waiting(pipe.string());
  ASSERT_NE(stream, nullptr);
  EXPECT_FALSE(platform::is_regular_file(stream));
  std::fclose(stream);
  fs::remove_all(pipe.parent_path());
}

TEST(OpenFileToRead, ARegularFileReadsItsBytesToTheEnd) {
  const fs::path file = scratch_folder() / "topas.out";
  std::ofstream(file, std::ios::binary) << "gof  1.5\r\nlast line";
  std::FILE* stream = platform::open_without_waiting(file.string());
  ASSERT_NE(stream, nullptr);
  EXPECT_TRUE(platform::is_regular_file(stream));
  char bytes[64] = {};
  EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, stream), 19u);
  EXPECT_EQ(std::string(bytes), "gof  1.5\r\nlast line");
  EXPECT_NE(std::feof(stream), 0);
  std::fclose(stream);
  fs::remove_all(file.parent_path());
}

}  // namespace
