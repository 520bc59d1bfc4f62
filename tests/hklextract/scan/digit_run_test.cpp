#include "scan/digit_run.h"

#include <gtest/gtest.h>

#include <string_view>

namespace hkl {
namespace {

TEST(DigitRun, CountsTheLeadingDigitsAndValuesUpToEighteen) {
  const struct {
    std::string_view text;
    std::size_t length;
    std::int64_t value;
  } cases[] = {
      {"", 0, 0},
      {" 12", 0, 0},
      {"0", 1, 0},
      {"007:", 3, 7},
      {"123 45", 3, 123},
      // The bytes on either side of the digits, and one that wraps to a digit as a signed char.
      {"9/", 1, 9},
      {"9:", 1, 9},
      {"4\xB0", 1, 4},
      {"999999999999999999", 18, 999999999999999999},
      // Past eighteen digits the run is counted on, its value left at the first eighteen.
      {"1234567890123456789012", 22, 123456789012345678},
  };
  for (const auto& c : cases) {
    const DigitRun run = read_digit_run(c.text);
    EXPECT_EQ(run.length, c.length) << c.text;
    EXPECT_EQ(run.value, c.value) << c.text;
  }
}

}  // namespace
}  // namespace hkl
