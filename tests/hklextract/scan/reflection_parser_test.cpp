#include "scan/reflection_parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "scan_test_support.h"

namespace hkl {
namespace {

using scan_test::described;
using scan_test::field_error;
using scan_test::topas_line;

TEST(ReflectionParser, ReadsIndicesIntensityAndEsdOfEveryLayout) {
  const struct {
    std::string_view text;
    ReflectionEntry expected;
  } cases[] = {
      {"1 0 0 6 14.2231 6.2137 INT1 1234.5678`_23.4567", {1, 0, 0, 1234.5678, 23.4567}},
      {"1 0 0 6 14.2231 6.2137 INT1 1234.5678`_23.4567_LIMIT_MIN_1e-015",
       {1, 0, 0, 1234.5678, 23.4567}},
      {"\t\t\t   1   1   1   8    9.41224        9.38867 INT1 0.09659`_0.00391",
       {1, 1, 1, 0.09659, 0.00391}},
      {"\t\t\t   3   8   1   8    1.80624       50.48687 INT2 0.00000`_31908.83579_LIMIT_MIN_1e-015",
       {3, 8, 1, 0.0, 31908.83579}},
      {"\t\t\t  -1  -2  13   4    2.00000       44.00000 INT3 1e-15`_14", {-1, -2, 13, 1e-15, 14.0}},
      {"\t\t\t   2   0   0   6    3.00000       30.00000 INT4 512.25`_3.457e+04",
       {2, 0, 0, 512.25, 34570.0}},
      // Text after the esd and a blank is ignored; a tab may separate name and value.
      {"2 2 0 12 1.0 2.0 INT5\t7.5`_0.5 more words", {2, 2, 0, 7.5, 0.5}},
      // Only the order of the lines counts, not the number in the name.
      {"0 0 2 2 1.0 2.0 INT99 3`_1", {0, 0, 2, 3.0, 1.0}},
      // The flags that TOPAS writes after an esd end its field: "_" and a letter after the mark.
      {"\t\t\t   1   1   0   4    5.81051       15.23622 INT1 0.60215`_0.08277_SVD_ERR",
       {1, 1, 0, 0.60215, 0.08277}},
      {"1 0 0 6 1.0 2.0 INT1 5`_3.457e+04_SVD_ERR", {1, 0, 0, 5.0, 34570.0}},
      {"1 0 0 6 1.0 2.0 INT1 5`_14_x", {1, 0, 0, 5.0, 14.0}},
      {"1 0 0 6 1.0 2.0 INT1 5`_31908.8_SVD_ERR_LIMIT_MIN_1e-015", {1, 0, 0, 5.0, 31908.8}},
      {"1 0 0 6 1.0 2.0 INT1 5`_1e-15_LIMIT_MAX_1e-015", {1, 0, 0, 5.0, 1e-15}},
      // A flag before the value mark does not end the esd: only the first "_L" of the line does.
      {"1 0 0 6 1.0 2.0 INT1_SVD 5`_3", {1, 0, 0, 5.0, 3.0}},
      // Large esds are read as they stand; the cap is applied afterwards.
      {"0 0 4 2 1.0 2.0 INT6 2000`_123456", {0, 0, 4, 2000.0, 123456.0}},
  };
  for (const auto& c : cases) {
    ReflectionEntry entry;
    FieldError error;
    EXPECT_TRUE(parse_reflection_line(topas_line(c.text), entry, error)) << c.text;
    EXPECT_EQ(entry.h, c.expected.h) << c.text;
    EXPECT_EQ(entry.k, c.expected.k) << c.text;
    EXPECT_EQ(entry.l, c.expected.l) << c.text;
    EXPECT_EQ(entry.intensity, c.expected.intensity) << c.text;
    EXPECT_EQ(entry.esd, c.expected.esd) << c.text;
  }
}

TEST(ReflectionParser, MalformedLineFailsAtTheFirstFieldWithoutAValue) {
  const struct {
    std::string_view text;
    IoError code;
    std::string_view field;
  } cases[] = {
      {"+1 0 0 6 1.0 2.0 INT1 5`_3", IoError::kEndOfFile, ""},    // a plus sign starts no run
      {"1 0 0 x 1.0 2.0 INT1 5`_3", IoError::kEndOfFile, ""},     // the m column holds a letter
      {"1 0 0 INT1 5`_3", IoError::kEndOfFile, ""},               // three integers only
      {"1-2 0 0 6 1.0 2.0 INT1 5`_3", IoError::kConversion, "1-2"},
      {"1 0 0 6 1.0 2.0 INT1 1234.5", IoError::kEndOfFile, ""},   // no value mark
      {"1 0 0 6 1.0 2.0 INT1 1234.5`", IoError::kEndOfFile, ""},  // half of one at the end
      {"1 0 0 6 1.0 2.0 INT1 12a`_3", IoError::kSyntax, "12a"},
      {"1 0 0 6 1.0 2.0 INT1 5`_x", IoError::kSyntax, "x"},
      {"1 0 0 6 1.0 2.0 INT1 5`_", IoError::kEndOfFile, ""},
      {"1 0 0 6 1.0 2.0 INT1_L 5`_3", IoError::kEndOfFile, ""},   // "_L" before the mark
      {"1 0 0 6 1.0 2.0 INT1_L 5`_3_SVD_ERR", IoError::kEndOfFile, ""},
      {"1 0 0 6 1.0 2.0 INT1 5`__SVD_ERR", IoError::kEndOfFile, ""},  // the flag alone
      {"1 0 0 6 1.0 2.0 INT1 5`_14_5", IoError::kSyntax, "14_5"},     // "_" and a digit
      {"1 0 0 6 1.0 2.0 INT1", IoError::kEndOfFile, ""},          // a name with nothing after it
      {"1 0 0 6 1.0 2.0 INT1   ", IoError::kEndOfFile, ""},
  };
  for (const auto& c : cases) {
    ReflectionEntry entry;
    FieldError error;
    EXPECT_FALSE(parse_reflection_line(topas_line(c.text), entry, error)) << c.text;
    EXPECT_EQ(described(error), field_error(c.code, c.field)) << c.text;
  }
}

TEST(EsdCap, EsdAboveTheCapScalesTheIntensityProductFirst) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double intensity, esd;
    double expected_intensity, expected_esd;
  } cases[] = {
      {2000.0, 123456.0, 1619.994167962675, 99999.0},
      {-50.0, 200000.0, -24.99975, 99999.0},
      // (intensity x 99999) / esd; either other order gives 1494.286662518514.
      {2637.7462, 176520.335, 1494.2866625185138, 99999.0},
      {7.0, 99999.0, 7.0, 99999.0},
      {7.0, 5.5, 7.0, 5.5},
  };
  for (const auto& c : cases) {
    ReflectionEntry entry{1, 2, 3, c.intensity, c.esd};
    apply_esd_cap(entry);
    EXPECT_EQ(entry.intensity, c.expected_intensity) << c.intensity << " " << c.esd;
    EXPECT_EQ(entry.esd, c.expected_esd) << c.intensity << " " << c.esd;
  }
  ReflectionEntry with_nan{1, 2, 3, 7.0, nan};
  apply_esd_cap(with_nan);
  EXPECT_EQ(with_nan.intensity, 7.0);
  EXPECT_TRUE(std::isnan(with_nan.esd));
}

}  // namespace
}  // namespace hkl
