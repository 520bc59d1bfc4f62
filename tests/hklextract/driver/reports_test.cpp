// The fatal report: its line for every code, the line of a field that held no value, and the
// files that a run which ends so leaves behind.

#include "driver/reports.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "io/file_access.h"
#include "scratch_working_dir.h"

namespace hkl {
namespace {

using ::testing::Eq;
using ::testing::ExitedWithCode;

// One report as its three inputs and the text expected for them; `line` leaves out the CR LF, so
// that both tests over the table can use it.
struct ReportCase {
  IoError code;
  int channel;
  std::string_view label;
  std::string_view line;
};

// The number in parentheses is the value of the code itself, which the death test below also
// expects as the exit status: kFileNotFound gives 29 in both places. Its empty label still leaves
// "file " with the blank at the end.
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
    std::string line;
    // The pieces are joined inside the callback, so no view of them is kept past the call.
    with_report_line(c.code, c.channel, c.label, [&line](std::initializer_list<std::string_view> pieces) {
      for (const std::string_view piece : pieces) line += piece;
    });
    EXPECT_EQ(line, c.line);
  }
}

// Written, the run goes on to give the code as its exit status.
TEST(FatalReportDeathTest, GoesToStandardErrorWithItsLineEndAndGivesTheCode) {
  for (const ReportCase& c : kReports) {
    SCOPED_TRACE(c.line);
    // The statement runs in a child process, and _Exit flushes no stdio buffers, so the report
    // must have left the program by the time report_failure returns. Eq compares all of standard
    // error: one byte more or less fails.
    EXPECT_EXIT(std::_Exit(report_failure({c.code, c.channel, std::string(c.label)})),
                ExitedWithCode(static_cast<int>(c.code)), Eq(std::string(c.line) + "\r\n"));
  }
}

TEST(FatalReportDeathTest, AFieldWithoutAValueIsShownOnTheLineAfterTheReport) {
  FieldError error;
  error.code = IoError::kConversion;
  error.line_number = 1234;
  const std::string_view shown = "8\\x1b[31m";
  // copy adds no terminating null, so shown_size has to carry the length, here 9: the escape is
  // already spelled out as a backslash, x, 1 and b.
  shown.copy(error.shown, shown.size());
  error.shown_size = shown.size();
  // The test sets neither unit nor label; both have to come from report_field_failure.
  EXPECT_EXIT(std::_Exit(report_field_failure(error, "/data/run 1.out")), ExitedWithCode(64),
              Eq("iodiag: severe (64): input conversion error, unit -5, file Internal "
                 "List-Directed Read\r\n  in /data/run 1.out, line 1234: \"8\\x1b[31m\"\r\n"));
}

using FatalReportFiles = test_support::ScratchWorkingDir;

// The run returns from where it failed: a file with records holds them, one without keeps its
// bytes.
TEST_F(FatalReportFiles, BufferedRecordsReachTheFileAndUntouchedFilesKeepTheirBytes) {
  // At 36 bytes this is longer than the 8 of the new record, so old text left behind it would
  // show.
  dir().write("written.hkl", "old line 1\r\nold line 2\r\nold line 3\r\n");
  dir().write("untouched.hkl", "old contents\r\n");
  {
    // Both files are destroyed at the end of this block, before the reads below, with no explicit
    // flush or close.
    OutputFile written;
    // Opening gives something false on success, while write_bytes gives true.
    ASSERT_FALSE(open_output_file(written, "written.hkl", 11));
    OutputFile untouched;
    ASSERT_FALSE(open_output_file(untouched, "untouched.hkl", 13));
    ASSERT_TRUE(write_bytes(written, "record\r\n"));
  }
  EXPECT_EQ(dir().read("written.hkl"), "record\r\n");
  EXPECT_EQ(dir().read("untouched.hkl"), "old contents\r\n");
}

}  // namespace
}  // namespace hkl
