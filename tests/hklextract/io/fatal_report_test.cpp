// The fatal I/O report: its line for every code, the context lines, the exit status, and the
// output files it leaves behind.

#include "io/fatal_report.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "io/file_access.h"
#include "scratch_working_dir.h"

namespace hkl {
namespace {

using ::testing::Eq;
using ::testing::ExitedWithCode;

// One row of the table that two tests walk: the line test compares the text alone, the death test
// also checks the exit status and standard error, so a new row is covered by both.
struct ReportCase {
  IoError code;
  int channel;
  std::string_view label;
  // Held without its line end; the death test appends CR LF before comparing.
  std::string_view line;
};

// The number in parentheses must equal the enumerator's value, since the death test casts the code
// to int for the expected exit status: kPermissionDenied prints 9 and exits with 9. With an empty
// label the line still ends in "file " and its blank.
constexpr ReportCase kReports[] = {
    {IoError::kPermissionDenied, 11, "/data/run1.hkl",
     "iodiag: severe (9): permission to access file denied, unit 11, file /data/run1.hkl"},
    {IoError::kEndOfFile, -5, kFieldReadLabel,
     "iodiag: severe (24): end-of-file during read, unit -5, file Internal List-Directed Read"},
    {IoError::kEndOfFile, -4, kConsoleInputLabel,
     "iodiag: severe (24): end-of-file during read, unit -4, file CONIN$"},
    {IoError::kFileNotFound, 10, "", "iodiag: severe (29): file not found, unit 10, file "},
    {IoError::kWriteFailed, -1, kConsoleOutputLabel,
     "iodiag: severe (38): error during write, unit -1, file CONOUT$"},
    {IoError::kReadFailed, 10, "/data/run1.out",
     "iodiag: severe (39): error during read, unit 10, file /data/run1.out"},
    {IoError::kBadFileName, 13, "/data/parameter_input.asc",
     "iodiag: severe (43): file name specification error, unit 13, file /data/parameter_input.asc"},
    {IoError::kSyntax, -5, kFieldReadLabel,
     "iodiag: severe (59): list-directed I/O syntax error, unit -5, file Internal List-Directed Read"},
    {IoError::kConversion, -5, kFieldReadLabel,
     "iodiag: severe (64): input conversion error, unit -5, file Internal List-Directed Read"},
};

TEST(FatalReport, LineNamesCodeMessageChannelAndFile) {
  for (const ReportCase& c : kReports) {
    EXPECT_EQ(fatal_report_line(c.code, c.channel, c.label), c.line);
  }
}

TEST(FatalReportDeathTest, WritesTheLineToStandardErrorAndExitsWithTheCode) {
  for (const ReportCase& c : kReports) {
    // All rows fail at the same source line, so the trace tells which one it was.
    SCOPED_TRACE(c.line);
    // Each call runs in a child process, so ending it leaves the loop going. Eq compares the whole
    // of standard error, so any extra output fails too.
    EXPECT_EXIT(fatal_io_report(c.code, c.channel, c.label),
                ExitedWithCode(static_cast<int>(c.code)), Eq(std::string(c.line) + "\r\n"));
  }
}

TEST(FatalReportDeathTest, TheContextLineFollowsTheReportLine) {
  // The context pieces are joined with nothing between them, so blanks and punctuation belong to
  // the pieces; the report adds only the closing CR LF.
  EXPECT_EXIT(fatal_io_report(IoError::kConversion, kFieldReadChannel, kFieldReadLabel,
                              {"  in ", "/data/run1.out", ", line ", "1234", ": \"12a4\""}),
              ExitedWithCode(64),
              Eq("iodiag: severe (64): input conversion error, unit -5, file Internal "
                 "List-Directed Read\r\n  in /data/run1.out, line 1234: \"12a4\"\r\n"));
}

using FatalReportFiles = test_support::ScratchWorkingDir;

TEST_F(FatalReportFiles, BufferedRecordsReachTheFileAndUntouchedFilesKeepTheirBytes) {
  // 36 old bytes against a record of 8: a file overwritten but not cut would show a leftover tail.
  dir().write("written.hkl", "old line 1\r\nold line 2\r\nold line 3\r\n");
  dir().write("untouched.hkl", "old contents\r\n");
  // The process ends inside the block, so the destructors of the two files never run and the
  // record must reach the disk through the report itself.
  EXPECT_EXIT(
      {
        OutputFile written;
        open_output_file_or_report(written, "written.hkl", 11);
        OutputFile untouched;
        open_output_file_or_report(untouched, "untouched.hkl", 13);
        write_bytes(written, "record\r\n");
        fatal_io_report(IoError::kEndOfFile, kConsoleInputChannel, kConsoleInputLabel);
      },
      ExitedWithCode(24), Eq("iodiag: severe (24): end-of-file during read, unit -4, file CONIN$\r\n"));
  // Read by the parent after the child has ended, so this sees only what really reached the file.
  EXPECT_EQ(dir().read("written.hkl"), "record\r\n");
  // Opened but given no record, so its old bytes must survive the exit as well.
  EXPECT_EQ(dir().read("untouched.hkl"), "old contents\r\n");
}

}  // namespace
}  // namespace hkl
