// Output files keep their old contents until the first record, then hold exactly the records;
// a failed write ends the run with code 38; console records reach the console as they end.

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
  open_output_file_or_report(file, "new.hkl", 11);
  close_output_file(file);
  EXPECT_TRUE(std::filesystem::exists("new.hkl"));
  EXPECT_EQ(dir().read("new.hkl"), "");
}

TEST_F(OutputFileTest, FileThatReceivesNoRecordKeepsItsBytes) {
  const std::string old_bytes = "line without end\r\nlast line, no line end";
  dir().write("old.hkl", old_bytes);
  OutputFile file;
  open_output_file_or_report(file, "old.hkl", 11);
  close_output_file(file);
  EXPECT_EQ(dir().read("old.hkl"), old_bytes);
}

TEST_F(OutputFileTest, FirstRecordCutsOffTheOldContents) {
  const std::string old_bytes =
      test_support::repeated_lines("an old line of the previous run", 200);
  dir().write("old.hkl", old_bytes);
  OutputFile file;
  open_output_file_or_report(file, "  old.hkl ", 11);
  EXPECT_EQ(dir().read("old.hkl"), old_bytes) << "opening alone changes nothing";
  write_bytes(file, "first\r\n");
  write_bytes(file, "second\r\nthird\r\n");
  close_output_file(file);
  EXPECT_EQ(dir().read("old.hkl"), "first\r\nsecond\r\nthird\r\n");
}

TEST_F(OutputFileTest, ClosingTwiceIsHarmless) {
  OutputFile file;
  open_output_file_or_report(file, "a.hkl", 11);
  write_bytes(file, "a\r\n");
  close_output_file(file);
  close_output_file(file);
  EXPECT_EQ(dir().read("a.hkl"), "a\r\n");
}

TEST_F(OutputFileTest, FileLeftOpenIsCompleteWhenItGoesAway) {
  {
    OutputFile file;
    open_output_file_or_report(file, "a.hkl", 11);
    write_bytes(file, "a\r\n");
  }
  EXPECT_EQ(dir().read("a.hkl"), "a\r\n");
}

// /dev/full takes every write into the buffer and fails when the buffer is written out.
TEST(OutputFileDeathTest, FullDiskFailsWhenTheBufferIsWrittenOut) {
  EXPECT_EXIT(
      {
        OutputFile file;
        open_output_file_or_report(file, "/dev/full", 11);
        write_bytes(file, "record\r\n");
        std::fputs("record buffered\r\n", stderr);
        close_output_file(file);
      },
      ExitedWithCode(38),
      Eq("record buffered\r\niodiag: severe (38): error during write, unit 11, file /dev/full\r\n"));
}

TEST(OutputFileDeathTest, FullDiskFailsAtTheWriteThatFillsTheBuffer) {
  EXPECT_EXIT(
      {
        OutputFile file;
        open_output_file_or_report(file, "/dev/full", 13);
        const std::string many_records(std::size_t{4} << 20, 'x');
        write_bytes(file, many_records);
        std::fputs("not reached\r\n", stderr);
        std::exit(0);
      },
      ExitedWithCode(38), Eq("iodiag: severe (38): error during write, unit 13, file /dev/full\r\n"));
}

// Standard output is sent to standard error, where the death test sees it; the quick exit
// writes out nothing, so what arrives was on the console before it.
TEST(OutputFileDeathTest, ConsoleRecordsReachTheConsoleWhenTheyEnd) {
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        write_bytes(console_output(), "  \r\n");
        write_bytes(console_output(), " Give TOPAS filename (including extension): ");
        std::_Exit(0);
      },
      ExitedWithCode(0), Eq("  \r\n Give TOPAS filename (including extension): "));
}

}  // namespace
}  // namespace hkl
