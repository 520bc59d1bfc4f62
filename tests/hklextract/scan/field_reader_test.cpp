/*
 * Runs field reads on hand-made lines, where a field is given by a 1-based start position and a
 * length. A successful read stores a value in its target or, for a null value, leaves the target
 * alone, which the tests see by presetting it. A failed read ends the process, so those cases run
 * as death tests in a child process that compare the exit code and the report text.
 */
#include "scan/field_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "scan_test_support.h"

namespace hkl {
namespace {

using scan_test::exactly;
using scan_test::topas_line;

// The field bounds do the splitting: three characters from position 15 stop before the backtick,
// and position 20 starts after the underscore, so 1.5 and 0.25 are read apart. As an integer, "
// 1.5" is truncated to 1.
TEST(FieldReader, ReadsTheValueOfAFieldOnTheLine) {
  const LineRecord line = topas_line("INT7   6:  -3 1.5`_0.25  12");
  std::int32_t integer = 99;
  read_integer_field(line, 10, 4, integer);  // "  -3", the fast path
  EXPECT_EQ(integer, -3);
  read_integer_field(line, 14, 4, integer);  // " 1.5", the full rules
  EXPECT_EQ(integer, 1);
  double real = 99.0;
  read_real_field(line, 15, 3, real);
  EXPECT_EQ(real, 1.5);
  read_real_field(line, 20, 4, real);
  EXPECT_EQ(real, 0.25);
}

TEST(FieldReader, PositionsPastTheLineEndReadAsBlanks) {
  const LineRecord line = topas_line("   12");
  std::int32_t integer = 0;
  read_integer_field(line, 3, 4, integer);  // "12" and two blanks past the end
  EXPECT_EQ(integer, 12);
  double real = 0.0;
  read_real_field(line, 1, 400030, real);
  EXPECT_EQ(real, 12.0);
}

// Position 4 is a comma, 8 a slash, and 9 to 11 a repeat count with a blank behind its asterisk.
// One target goes through all three integer reads, so a stray write would show in the check after
// them.
TEST(FieldReader, NullValueLeavesTheTargetAsItWas) {
  const LineRecord line = topas_line("   ,   /3* ");
  std::int32_t integer = 41;
  read_integer_field(line, 1, 4, integer);
  read_integer_field(line, 5, 4, integer);
  read_integer_field(line, 9, 3, integer);
  EXPECT_EQ(integer, 41);
  double real = 4.5;
  read_real_field(line, 1, 4, real);
  EXPECT_EQ(real, 4.5);
}

// A failed read ends the run with the report line, then the context line that names the
// file, the line and the field text.
TEST(FieldReaderDeathTest, EachErrorCodeGivesItsReportLineAndTheContextLine) {
  const std::string long_field(50, '7');
  // The fifty sevens start at position 21, with the "x" right behind them. A read of 50 characters
  // must not see it: the number alone is out of range (64), while with the "x" it would be a
  // syntax error (59).
  const LineRecord line = topas_line("INT1  6: 12a4   'x' " + long_field + "x");
  const struct {
    const char* name;
    Position p, len;
    int code;
    std::string expected;
  } cases[] = {
      {"empty field", 9, 0, 24,
       "iodiag: severe (24): end-of-file during read, unit -5, file Internal List-Directed Read\r\n"
       "  in /data/run1.out, line 1234: \"\"\r\n"},
      {"blanks past the line end", 200, 4, 24,
       "iodiag: severe (24): end-of-file during read, unit -5, file Internal List-Directed Read\r\n"
       "  in /data/run1.out, line 1234: \"    \"\r\n"},
      {"letter in a number", 9, 5, 59,
       "iodiag: severe (59): list-directed I/O syntax error, unit -5, file Internal List-Directed "
       "Read\r\n"
       "  in /data/run1.out, line 1234: \" 12a4\"\r\n"},
      {"closed quote", 17, 3, 64,
       "iodiag: severe (64): input conversion error, unit -5, file Internal List-Directed Read\r\n"
       "  in /data/run1.out, line 1234: \"'x'\"\r\n"},
      {"long field cut to 40 characters", 21, 50, 64,
       "iodiag: severe (64): input conversion error, unit -5, file Internal List-Directed Read\r\n"
       "  in /data/run1.out, line 1234: \"" + long_field.substr(0, 40) + "\"\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::int32_t integer = 0;
    EXPECT_EXIT(read_integer_field(line, c.p, c.len, integer), testing::ExitedWithCode(c.code),
                exactly(c.expected));
  }
}

// Bytes that steer a terminal (below 0x20, and 0x7F) are spelled out as \x and two lower-case
// hex digits once the field is cut to 40 characters; every other byte is shown as it is.
TEST(FieldReaderDeathTest, ContextLineSpellsOutControlBytesAfterTheCut) {
  const std::string thirty_nine(39, '7');
  // The cut counts raw bytes, before any is spelled out: 39 sevens and an escape byte make 40 and
  // are shown as 43 characters. The split literals keep a digit from being absorbed into the
  // escape before it, and the explicit length 3 keeps the NUL and the "5" in the string.
  const struct {
    const char* name;
    std::string field;
    std::string shown;
  } cases[] = {
      {"colour sequence", "8\x1b[31mRED", "8\\x1b[31mRED"},
      {"tab, carriage return, unit separator, delete",
       std::string("\t1\r2\x1f") + "3\x7f", "\\x091\\x0d2\\x1f3\\x7f"},
      {"a NUL byte", std::string("4\0" "5", 3), "4\\x005"},
      {"bytes above 0x7f as they are", "\x80\xc3\xa9", "\x80\xc3\xa9"},
      {"control byte at the 40th character", thirty_nine + "\x1b[0m", thirty_nine + "\\x1b"},
      {"control byte past the cut", thirty_nine + "7\x1b", thirty_nine + "7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const LineRecord line = topas_line(c.field);
    const auto length = static_cast<Position>(c.field.size());
    // The report function is called directly, so the bytes need not fail a conversion first.
    EXPECT_EXIT(report_field_failure(IoError::kSyntax, line, 1, length),
                testing::ExitedWithCode(59),
                exactly(scan_test::field_failure_report(IoError::kSyntax, c.shown)));
  }
}

TEST(FieldReaderDeathTest, RealFieldFailsLikeAnIntegerField) {
  const LineRecord line = topas_line("gof");
  double real = 0.0;
  EXPECT_EXIT(read_real_field(line, 1, 3, real), testing::ExitedWithCode(59),
              exactly(scan_test::field_failure_report(IoError::kSyntax, "gof")));
}

}  // namespace
}  // namespace hkl
