/*
 * Checks how fields are located on a line of text and converted to numbers. A line becomes a
 * record whose positions count from 1, the search functions return positions in it, and the read
 * functions take a start and a length and convert what stands there. A read has three outcomes: a
 * value is stored, a null value succeeds without touching the target, or an error is described
 * with the field as it should be shown. The conversion rules themselves are tested on bare fields
 * elsewhere; here the concern is the line around them, its end and the error text.
 */
#include "scan/field_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "scan_test_support.h"

namespace hkl {
namespace {

using scan_test::described;
using scan_test::field_error;
using scan_test::topas_line;

// Reading as a blank beyond either end lets a scan run off the line without a bounds check of its
// own. The tab in column 3 is kept and counts towards the length.
TEST(LineRecord, PositionsOutsideTheLineReadAsBlanks) {
  const LineRecord line = make_line_record("ab\t");
  EXPECT_EQ(line.length, 3);
  EXPECT_EQ(line.at(1), 'a');
  EXPECT_EQ(line.at(3), '\t');
  EXPECT_EQ(line.at(4), ' ');
  EXPECT_EQ(line.at(400031), ' ');
  EXPECT_EQ(line.at(0), ' ');
}

// Position 4 with length 10 gives the two characters that are left, "45". A start past the end, a
// zero length and a negative length all give an empty field.
TEST(LineRecord, FieldIsClippedToTheLine) {
  const LineRecord line = make_line_record("12345");
  const struct {
    Position p, len;
    std::string_view expected;
  } cases[] = {
      {1, 5, "12345"}, {2, 2, "23"}, {4, 10, "45"}, {6, 4, ""},
      {9, 4, ""},      {3, 0, ""},   {3, -2, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(line.field(c.p, c.len), c.expected) << "p=" << c.p << " len=" << c.len;
  }
}

// Since positions count from 1, a result of 0 is free to mean that the pattern was not found.
TEST(TextSearch, FindSubstringGivesTheLeftmostPosition) {
  const struct {
    std::string_view text;
    std::string_view pattern;
    Position expected;
  } cases[] = {
      {"lp_a       INT7  abc", "INT", 12},
      {"", "INT", 0},
      {"IN", "INT", 0},
      {"xINTyINT", "INT", 2},
      {"int INT", "INT", 5},  // case-sensitive
      {"gof", "gof", 1},
      {"go", "gof", 0},  // nothing past the line matches
  };
  for (const auto& c : cases) {
    EXPECT_EQ(find_substring(make_line_record(c.text), c.pattern), c.expected)
        << "'" << c.text << "' pattern '" << c.pattern << "'";
  }
}

TEST(TextSearch, ScansStopAtWhatTheyLookForOrAfterTheLine) {
  // The positions are: blank 1, tab 2, "-12" 3 to 5, "ab" 6 and 7, blank 8, tab 9. A scan that
  // finds nothing to stop at returns 10, one past the length, and a scan started there stays
  // there.
  const LineRecord line = make_line_record(" \t-12ab \t");
  EXPECT_EQ(skip_blanks(line, 1), 3);
  EXPECT_EQ(skip_integer_run(line, 3), 6);
  EXPECT_EQ(skip_to_blank(line, 6), 8);
  EXPECT_EQ(skip_blanks(line, 8), 10);  // only blanks and tabs to the end
  EXPECT_EQ(skip_to_blank(line, 10), 10);
  const LineRecord run_to_end = make_line_record("ab12-");
  // The run takes a minus sign anywhere, not just in front: from 3 it passes "12-" and ends at 6,
  // one past the line.
  EXPECT_EQ(skip_integer_run(run_to_end, 3), 6);
  EXPECT_EQ(skip_to_blank(run_to_end, 1), 6);
}

TEST(FieldReader, ReadsTheValueOfAFieldOnTheLine) {
  // The "-3" stands in 12 and 13, "1.5" in 15 to 17 and "0.25" in 20 to 23. The caller must pick
  // the field so that it leaves out the backquote in 18, since "1.5`" is a syntax error.
  const LineRecord line = topas_line("INT7   6:  -3 1.5`_0.25  12");
  FieldError error;
  std::int32_t integer = 99;
  EXPECT_TRUE(read_integer_field(line, 10, 4, integer, error));  // "  -3", the fast path
  EXPECT_EQ(integer, -3);
  EXPECT_TRUE(read_integer_field(line, 14, 4, integer, error));  // " 1.5", the full rules
  // An integer target truncates a real form, so 1.5 gives 1.
  EXPECT_EQ(integer, 1);
  double real = 99.0;
  EXPECT_TRUE(read_real_field(line, 15, 3, real, error));
  EXPECT_EQ(real, 1.5);
  EXPECT_TRUE(read_real_field(line, 20, 4, real, error));
  EXPECT_EQ(real, 0.25);
}

TEST(FieldReader, PositionsPastTheLineEndReadAsBlanks) {
  const LineRecord line = topas_line("   12");
  FieldError error;
  std::int32_t integer = 0;
  EXPECT_TRUE(read_integer_field(line, 3, 4, integer, error));  // "12" and two blanks past the end
  EXPECT_EQ(integer, 12);
  double real = 0.0;
  // A field far longer than the line still converts, as the positions past its end count as blanks
  // after the number.
  EXPECT_TRUE(read_real_field(line, 1, 400030, real, error));
  EXPECT_EQ(real, 12.0);
}

TEST(FieldReader, NullValueLeavesTheTargetAsItWas) {
  // The three null forms are a comma in 4, a slash in 8 and a repeat count without a value, "3* ",
  // from 9. The reads return true, so a caller must give the target a sensible value beforehand.
  const LineRecord line = topas_line("   ,   /3* ");
  FieldError error;
  std::int32_t integer = 41;
  EXPECT_TRUE(read_integer_field(line, 1, 4, integer, error));
  EXPECT_TRUE(read_integer_field(line, 5, 4, integer, error));
  EXPECT_TRUE(read_integer_field(line, 9, 3, integer, error));
  EXPECT_EQ(integer, 41);
  double real = 4.5;
  EXPECT_TRUE(read_real_field(line, 1, 4, real, error));
  EXPECT_EQ(real, 4.5);
}

// A failed read gives its code, the line number and the field text as the report shows it,
// and leaves the target as it was.
TEST(FieldReader, EachErrorCodeGivesItsErrorWithTheLineAndTheField) {
  const std::string long_field(50, '7');
  // The field at 21 covers the fifty sevens and stops before the "x". Digits alone are a valid
  // form too large for the integer, hence a conversion error; with the "x" it would be a syntax
  // error.
  const LineRecord line = topas_line("INT1  6: 12a4   'x' " + long_field + "x");
  // An empty field and a blank one share the end-of-file code and differ in the text shown: four
  // positions past the line end are shown as four blanks.
  const struct {
    const char* name;
    Position p, len;
    IoError code;
    std::string shown;
  } cases[] = {
      {"empty field", 9, 0, IoError::kEndOfFile, ""},
      {"blanks past the line end", 200, 4, IoError::kEndOfFile, "    "},
      {"letter in a number", 9, 5, IoError::kSyntax, " 12a4"},
      {"closed quote", 17, 3, IoError::kConversion, "'x'"},
      {"long field cut to 40 characters", 21, 50, IoError::kConversion, long_field.substr(0, 40)},
  };
  for (const auto& c : cases) {
    FieldError error;
    std::int32_t integer = 5;
    EXPECT_FALSE(read_integer_field(line, c.p, c.len, integer, error)) << c.name;
    EXPECT_EQ(described(error), field_error(c.code, c.shown)) << c.name;
    EXPECT_EQ(integer, 5) << c.name;
  }
}

std::string repeated(std::string_view text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// Bytes that steer a terminal (below 0x20, and 0x7F) are spelled out as \x and two lower-case
// hex digits once the field is cut to 40 characters; every other byte is shown as it is.
TEST(FieldReader, ShownFieldSpellsOutControlBytesAfterTheCut) {
  const std::string thirty_nine(39, '7');
  // Some literals are split because a hex escape takes in all hex digits that follow: "\x1f3"
  // would be one escape, not a byte and a "3". The NUL case also gives its length of 3, since the
  // text would otherwise end at the NUL. The cut counts characters of the field and not of the
  // shown text, so forty control bytes are shown as 160 characters.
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
      // The most that the error's own room must hold: four bytes for each of 40 characters.
      {"forty control bytes and more", std::string(45, '\x01'), repeated("\\x01", 40)},
  };
  for (const auto& c : cases) {
    const LineRecord line = topas_line(c.field);
    FieldError error;
    double real = 0.0;
    // The field spans the whole line, so its first character is the first of the test text.
    EXPECT_FALSE(read_real_field(line, 1, line.length, real, error)) << c.name;
    EXPECT_EQ(described(error), field_error(IoError::kSyntax, c.shown)) << c.name;
  }
}

TEST(FieldReader, RealFieldFailsLikeAnIntegerField) {
  const LineRecord line = topas_line("gof");
  FieldError error;
  double real = 0.0;
  EXPECT_FALSE(read_real_field(line, 1, 3, real, error));
  EXPECT_EQ(described(error), field_error(IoError::kSyntax, "gof"));
}

}  // namespace
}  // namespace hkl
