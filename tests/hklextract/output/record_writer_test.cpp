// The integer and fixed-point rules, and the lines of the pieces of records.

#include "output/record_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "rendered_fields.h"

namespace hkl {
namespace {

struct IntegerCase {
  std::int32_t value;
  int width;
  std::string_view expected;
};

TEST(RecordWriter, IntegerRuleRightAlignsOrFillsWithAsterisks) {
  const IntegerCase cases[] = {
      {0, 5, "    0"},
      {-1234, 5, "-1234"},
      {99999, 5, "99999"},
      {100000, 5, "*****"},
      {-10000, 5, "*****"},
      {1, 6, "     1"},
      {-2147483647 - 1, 11, "-2147483648"},
      {-2147483647 - 1, 10, "**********"},
      {2147483647, 10, "2147483647"},
  };
  for (const IntegerCase& c : cases) {
    EXPECT_EQ(render_integer(c.value, c.width), c.expected) << c.value << " in " << c.width;
  }
}

struct FixedCase {
  double value;
  int width;
  int decimals;
  std::string_view expected;
};

TEST(RecordWriter, FixedRuleRoundsTheExactBinaryValueHalfToEven) {
  const FixedCase cases[] = {
      {1234.5, 12, 4, "   1234.5000"},
      {-17.125, 12, 4, "    -17.1250"},
      {12.25, 12, 5, "    12.25000"},
      {99999.0, 12, 5, " 99999.00000"},
      {199998.0, 12, 4, " 199998.0000"},
      // Exact ties go to the even neighbour.
      {0.03125, 8, 4, "  0.0312"},
      {0.09375, 8, 4, "  0.0938"},
      {0.125, 6, 2, "  0.12"},
      {0.375, 6, 2, "  0.38"},
      {2.5, 4, 0, "  2."},
      {3.5, 4, 0, "  4."},
      // Values whose decimal text looks like a tie lie on one side of it as doubles.
      {0.00015, 8, 4, "  0.0001"},   // 0.000149999999999999986...
      {1.00005, 8, 4, "  1.0001"},   // 1.0000500000000001055...
      {2.675, 6, 2, "  2.67"},       // 2.67499999999999982236...
      // A carry through every digit.
      {9.99996, 8, 4, " 10.0000"},
      {999.99996, 8, 4, "********"},  // 1000.0000 needs nine columns
      {12345.6, 8, 4, "********"},
      {1e300, 12, 4, "************"},
  };
  for (const FixedCase& c : cases) {
    EXPECT_EQ(render_fixed(c.value, c.width, c.decimals), c.expected)
        << c.value << " as " << c.width << "." << c.decimals;
  }
}

// The fields of the reflection file (12.4 and 12.5) and of the run parameters (8.4) at their
// ends: exact binary ties at the last written decimal, and the largest values that fit.
TEST(RecordWriter, FixedRuleKeepsTheDigitsOfTiesAndOfTheWidestValuesOfEachField) {
  const FixedCase cases[] = {
      // Exact ties at the 5th decimal (multiples of 1/32) and the 6th (of 1/64).
      {1234.03125, 12, 4, "   1234.0312"},
      {1234.09375, 12, 4, "   1234.0938"},
      {-1234.03125, 12, 4, "  -1234.0312"},
      {99999.96875, 12, 4, "  99999.9688"},
      {0.015625, 12, 5, "     0.01562"},
      {0.046875, 12, 5, "     0.04688"},
      {-31.984375, 12, 5, "   -31.98438"},
      {0.96875, 8, 4, "  0.9688"},
      {-0.03125, 8, 4, " -0.0312"},
      // The widest values of each field; the values that look like a tie at the first
      // decimal not written lie below it as doubles, and those just beyond round up into a
      // digit more than the field has room for.
      {9999999.9999, 12, 4, "9999999.9999"},
      {9999999.96875, 12, 4, "9999999.9688"},
      {9999999.99995, 12, 4, "9999999.9999"},  // 9999999.99994999915...
      {9999999.99996, 12, 4, "************"},
      {-999999.9999, 12, 4, "-999999.9999"},
      {-999999.99995, 12, 4, "-999999.9999"},  // -999999.99994999996...
      {-999999.99996, 12, 4, "************"},
      {999999.99999, 12, 5, "999999.99999"},
      {999999.999996, 12, 5, "************"},
      {-99999.99999, 12, 5, "-99999.99999"},
      {-99999.999995, 12, 5, "************"},  // -99999.9999950000055...
      {0.99999, 6, 5, ".99999"},
      {0.999995, 6, 5, ".99999"},  // 0.99999499999999996...
      {999.9999, 8, 4, "999.9999"},
      {-99.9999, 8, 4, "-99.9999"},
      {-99.99995, 8, 4, "-99.9999"},  // -99.99994999999999834...
      {-99.99996, 8, 4, "********"},
      // Integer parts of as many digits as the field has columns, and more.
      {99999.0, 5, 0, "*****"},
      {9999.4, 5, 0, "9999."},
      {9999.5, 5, 0, "*****"},  // the tie goes to the even 10000
      {99999999999.0, 12, 0, "99999999999."},
      {1e11, 12, 0, "************"},
      {std::numeric_limits<double>::max(), 12, 4, "************"},
      {-std::numeric_limits<double>::max(), 12, 4, "************"},
      // Subnormals round to zero; the smallest normal too.
      {std::numeric_limits<double>::min(), 12, 5, "     0.00000"},
      {-std::numeric_limits<double>::denorm_min(), 12, 5, "     0.00000"},
  };
  for (const FixedCase& c : cases) {
    EXPECT_EQ(render_fixed(c.value, c.width, c.decimals), c.expected)
        << c.value << " as " << c.width << "." << c.decimals;
  }
  // The largest double in full, in a field wide enough for its 309 digits.
  const std::string largest =
      "17976931348623157081452742373170435679807056752584499659891747680315726078002853876058955"
      "86327668781715404589535143824642343213268894641827684675467035375169860499105765512820762"
      "45490090389328944075868508455133942304583236903222948165808559332123348274797826204144723"
      "168738177180919299881250404026184124858368";
  EXPECT_EQ(render_fixed(-std::numeric_limits<double>::max(), 320, 2),
            std::string(7, ' ') + "-" + largest + ".00");
}

// The digits of the fixed-point rule are those of the C library's printf, which rounds the
// exact binary value half to even: random values of every magnitude a field can hold and
// exact binary ties, at 0 to 8 decimals.
TEST(RecordWriter, FixedRuleWritesTheDigitsOfTheCorrectlyRoundingCLibrary) {
  constexpr int kWidth = 40;
  const auto expect_printf_digits = [](double value, int decimals) {
    char printed[64];
    const int size = std::snprintf(printed, sizeof printed, "%.*f", decimals, std::fabs(value));
    std::string expected(printed, static_cast<std::size_t>(size));
    if (decimals == 0) expected += '.';  // the point is always written
    // A rounded zero has no sign.
    if (value < 0 && expected.find_first_not_of("0.") != std::string::npos) expected.insert(0, "-");
    expected.insert(0, static_cast<std::size_t>(kWidth) - expected.size(), ' ');
    ASSERT_EQ(render_fixed(value, kWidth, decimals), expected)
        << std::hexfloat << value << " to " << decimals << " decimals";
  };
  std::mt19937_64 random(31415);
  for (int round = 0; round < 300000; ++round) {
    const double mantissa = std::uniform_real_distribution<double>(-1.0, 1.0)(random);
    const int exponent = static_cast<int>(random() % 100) - 60;  // up to 2^39, below 2^-60
    expect_printf_digits(std::ldexp(mantissa, exponent), static_cast<int>(random() % 9));
  }
  for (int power = 1; power <= 12; ++power) {
    for (std::int64_t odd = 1; odd < 40000; odd += 2) {
      const double tie = std::ldexp(static_cast<double>(odd), -power);
      for (int decimals = 0; decimals <= 6; ++decimals) expect_printf_digits(-tie, decimals);
    }
  }
}

TEST(RecordWriter, FixedRuleWritesNoSignOnARoundedZero) {
  const FixedCase cases[] = {
      {0.0, 12, 4, "      0.0000"},
      {-0.0, 12, 4, "      0.0000"},
      {-0.00004, 12, 4, "      0.0000"},
      {-0.00005, 12, 4, "     -0.0001"},  // just beyond the tie, as a double
      {-0.00006, 12, 4, "     -0.0001"},
      {5e-324, 12, 4, "      0.0000"},  // the smallest subnormal
      {-5e-324, 6, 4, "0.0000"},
  };
  for (const FixedCase& c : cases) {
    EXPECT_EQ(render_fixed(c.value, c.width, c.decimals), c.expected) << c.value;
  }
}

TEST(RecordWriter, FixedRuleWritesTheLeadingZeroOnlyWhenThereIsRoom) {
  const FixedCase cases[] = {
      {0.5, 6, 4, "0.5000"},
      {0.5, 5, 4, ".5000"},
      {-0.5, 7, 4, "-0.5000"},
      {-0.5, 6, 4, "-.5000"},
      {-0.5, 5, 4, "*****"},
      {0.99996, 6, 4, "1.0000"},  // rounds up into the integer part
  };
  for (const FixedCase& c : cases) {
    EXPECT_EQ(render_fixed(c.value, c.width, c.decimals), c.expected)
        << c.value << " as " << c.width << "." << c.decimals;
  }
}

TEST(RecordWriter, FixedRuleNamesNaNAndTheInfinities) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const double nan = std::nan("");
  const FixedCase cases[] = {
      {nan, 12, 4, "         NaN"},
      {nan, 3, 4, "NaN"},
      {nan, 2, 4, "**"},
      {kInf, 12, 4, "    Infinity"},
      {kInf, 8, 4, "Infinity"},
      {kInf, 7, 4, "    Inf"},
      {kInf, 3, 4, "Inf"},
      {kInf, 2, 4, "**"},
      {-kInf, 12, 4, "   -Infinity"},
      {-kInf, 9, 4, "-Infinity"},
      {-kInf, 8, 4, "    -Inf"},
      {-kInf, 4, 4, "-Inf"},
      {-kInf, 3, 4, "***"},
  };
  for (const FixedCase& c : cases) {
    EXPECT_EQ(render_fixed(c.value, c.width, c.decimals), c.expected)
        << c.value << " in " << c.width;
  }
}

// Appended, never in place of what the record holds already; a line feed becomes the line end.
TEST(RecordWriter, PiecesAreAppendedToTheRecord) {
  std::string record = "ab";
  append_integer(record, 7, 3);
  append_fixed(record, 0.5, 6, 2);
  append_lines(record, "\n x\n\ny");
  EXPECT_EQ(record, "ab  7  0.50\r\n x\r\n\r\ny");
}

}  // namespace
}  // namespace hkl
