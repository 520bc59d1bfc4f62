// Output files keep their old contents until the first record, then hold exactly the records;
// a failed write is the file's failure (code 38 at its unit), after which it takes no more bytes;
// console records reach the console as they end.

#include "io/output_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "io/file_access.h"
#include "process_harness.h"
#include "scratch_working_dir.h"

namespace hkl {
namespace {

using ::testing::Eq;
using ::testing::ExitedWithCode;

using OutputFileTest = test_support::ScratchWorkingDir;

TEST_F(OutputFileTest, MissingFileIsCreatedEmpty) {
  OutputFile file;
  ASSERT_FALSE(open_output_file(file, "new.hkl", 11));
  EXPECT_TRUE(close_output_file(file));
  EXPECT_TRUE(std::filesystem::exists("new.hkl"));
  EXPECT_EQ(dir().read("new.hkl"), "");
}

TEST_F(OutputFileTest, FileThatReceivesNoRecordKeepsItsBytes) {
  const std::string old_bytes = "line without end\r\nlast line, no line end";
  dir().write("old.hkl", old_bytes);
  OutputFile file;
  ASSERT_FALSE(open_output_file(file, "old.hkl", 11));
  EXPECT_TRUE(close_output_file(file));
  EXPECT_EQ(dir().read("old.hkl"), old_bytes);
}

TEST_F(OutputFileTest, FirstRecordCutsOffTheOldContents) {
  const std::string old_bytes =
      test_support::repeated_lines("an old line of the previous run", 200);
  dir().write("old.hkl", old_bytes);
  OutputFile file;
  ASSERT_FALSE(open_output_file(file, "  old.hkl ", 11));
  EXPECT_EQ(dir().read("old.hkl"), old_bytes) << "opening alone changes nothing";
  EXPECT_TRUE(write_bytes(file, "first\r\n"));
  EXPECT_TRUE(write_bytes(file, "second\r\nthird\r\n"));
  EXPECT_TRUE(close_output_file(file));
  EXPECT_EQ(dir().read("old.hkl"), "first\r\nsecond\r\nthird\r\n");
}

TEST_F(OutputFileTest, ClosingTwiceIsHarmless) {
  OutputFile file;
  ASSERT_FALSE(open_output_file(file, "a.hkl", 11));
  EXPECT_TRUE(write_bytes(file, "a\r\n"));
  EXPECT_TRUE(close_output_file(file));
  EXPECT_TRUE(close_output_file(file));
  EXPECT_EQ(dir().read("a.hkl"), "a\r\n");
}

TEST_F(OutputFileTest, FileLeftOpenIsCompleteWhenItGoesAway) {
  {
    OutputFile file;
    ASSERT_FALSE(open_output_file(file, "a.hkl", 11));
    EXPECT_TRUE(write_bytes(file, "a\r\n"));
  }
  EXPECT_EQ(dir().read("a.hkl"), "a\r\n");
}

// /dev/full takes every write into the buffer and fails when the buffer is written out, or at
// once when a write fills the buffer.
TEST(OutputFile, FullDiskFailsWhenTheBufferIsWrittenOut) {
  OutputFile file;
  ASSERT_FALSE(open_output_file(file, "/dev/full", 11));
  EXPECT_TRUE(write_bytes(file, "record\r\n"));
  EXPECT_FALSE(close_output_file(file));
  EXPECT_TRUE(file.failed);
  EXPECT_EQ(file.channel, 11);
  EXPECT_EQ(file.label, "/dev/full");
}

TEST(OutputFile, FullDiskFailsAtTheWriteThatFillsTheBufferAndTakesNoMore) {
  OutputFile file;
  ASSERT_FALSE(open_output_file(file, "/dev/full", 13));
  EXPECT_FALSE(write_bytes(file, std::string(std::size_t{4} << 20, 'x')));
  EXPECT_TRUE(file.failed);
  EXPECT_FALSE(write_bytes(file, "r"));
  EXPECT_FALSE(flush_output_file(file));
  EXPECT_FALSE(close_output_file(file));
}

// Standard output is sent to standard error, where the death test sees it; the quick exit
// writes out nothing, so what arrives was on the console before it.
TEST(OutputFileDeathTest, ConsoleRecordsReachTheConsoleWhenTheyEnd) {
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        OutputFile console;
        open_console(console);
        write_bytes(console, "  \r\n");
        write_bytes(console, " Give TOPAS filename (including extension): ");
        std::_Exit(0);
      },
      ExitedWithCode(0), Eq("  \r\n Give TOPAS filename (including extension): "));
}

}  // namespace
}  // namespace hkl
