#include "scan/field_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "four_character_fields.h"

namespace hkl {
namespace {

using scan_test::fields_with_any_byte;
using scan_test::four_character_fields;

// Besides being a valid value, this is what an integer target gets when a number in real form lies
// outside the 32-bit range, on either side.
constexpr std::int32_t kMinInt = std::numeric_limits<std::int32_t>::min();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// This is 2^-1074, about 4.94e-324. Half of it, about 2.47e-324, is the border to zero, which is
// why 3e-324 reads as this value and 2e-324 as zero.
constexpr double kSmallestSubnormal = std::numeric_limits<double>::denorm_min();

// The expected outcome of one field: a value, a null value or an error code.
template <typename T>
struct Expected {
  // The status decides which member counts: value for kValue, error for kError, neither for kNull.
  // The builders below fill the others with placeholders that the checks skip.
  FieldStatus status;
  T value;
  IoError error;
};

template <typename T>
Expected<T> value(T v) { return {FieldStatus::kValue, v, IoError::kEndOfFile}; }
template <typename T>
Expected<T> null_value() { return {FieldStatus::kNull, T{}, IoError::kEndOfFile}; }
template <typename T>
Expected<T> error(IoError e) { return {FieldStatus::kError, T{}, e}; }

constexpr IoError k24 = IoError::kEndOfFile;
constexpr IoError k59 = IoError::kSyntax;
constexpr IoError k64 = IoError::kConversion;

// Equal as doubles are read: the same bits, any NaN equal to any NaN, the sign of zero kept.
bool same_double(double a, double b) {
  // NaN equals nothing, itself included, so it needs its own test. The == below takes 0.0 and -0.0
  // as equal, and the sign bits then tell them apart.
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return a == b && std::signbit(a) == std::signbit(b);
}

// Names the field in failure messages, with tab and carriage return made visible, since they would
// otherwise pass for blanks or garble the line.
std::string shown(std::string_view field) {
  std::string text = "field \"";
  for (const char c : field) {
    if (c == '\t') text += "\\t";
    else if (c == '\r') text += "\\r";
    else text += c;
  }
  return text + "\"";
}

void expect_integer(std::string_view field, const Expected<std::int32_t>& expected) {
  const FieldOutcome<std::int32_t> got = convert_integer_field(field);
  EXPECT_EQ(got.status, expected.status) << shown(field);
  // With a different status there is no value or error worth comparing, and one message is enough.
  if (got.status != expected.status) return;
  if (expected.status == FieldStatus::kValue) {
    EXPECT_EQ(got.value, expected.value) << shown(field);
  }
  if (expected.status == FieldStatus::kError) {
    EXPECT_EQ(static_cast<int>(got.error), static_cast<int>(expected.error)) << shown(field);
  }
}

void expect_real(std::string_view field, const Expected<double>& expected) {
  const FieldOutcome<double> got = convert_real_field(field);
  EXPECT_EQ(got.status, expected.status) << shown(field);
  if (got.status != expected.status) return;
  if (expected.status == FieldStatus::kValue) {
    // EXPECT_EQ would fail on two NaNs and miss a lost minus sign on zero. EXPECT_TRUE does not
    // print the two numbers, so they are added by hand.
    EXPECT_TRUE(same_double(got.value, expected.value))
        << shown(field) << " gave " << got.value << ", expected " << expected.value;
  }
  if (expected.status == FieldStatus::kError) {
    EXPECT_EQ(static_cast<int>(got.error), static_cast<int>(expected.error)) << shown(field);
  }
}

struct IntegerCase {
  std::string_view field;
  Expected<std::int32_t> expected;
};

struct RealCase {
  std::string_view field;
  Expected<double> expected;
};

TEST(FieldRules, ValuesSeparatorsAndLogicalsAreTheSameForBothTargets) {
  // The two syntax-related codes differ by stage: "1E+" is 59 because no digit follows its sign,
  // while "1E" passes the character rules and then has no number form, 64. A repeat count is
  // dropped and what follows is read by the same rules, so "3*3*4" gives 4. The count itself must
  // fit 32 bits, so "2147483648*7" fails with 64. For "-0" the targets differ in one respect: the
  // double keeps the sign.
  const struct {
    std::string_view field;
    Expected<std::int32_t> integer;
    Expected<double> real;
  } cases[] = {
      {"  12  ", value(12), value(12.0)},
      {"+7", value(7), value(7.0)},
      {"-0", value(0), value(-0.0)},
      {"\t5", value(5), value(5.0)},
      {" \t 5 \t", value(5), value(5.0)},
      {"0000000000000000012", value(12), value(12.0)},
      // Only the first value counts once its token has ended.
      {"1 2", value(1), value(1.0)},
      {"7,8", value(7), value(7.0)},
      {"7/9", value(7), value(7.0)},
      {"7)", value(7), value(7.0)},
      {"12 abc", value(12), value(12.0)},
      {"12 `", value(12), value(12.0)},
      // Empty fields.
      {"", error<std::int32_t>(k24), error<double>(k24)},
      {"    ", error<std::int32_t>(k24), error<double>(k24)},
      {" \t\t ", error<std::int32_t>(k24), error<double>(k24)},
      // Null values.
      {",", null_value<std::int32_t>(), null_value<double>()},
      {"  /5", null_value<std::int32_t>(), null_value<double>()},
      {"3* ", null_value<std::int32_t>(), null_value<double>()},
      {"3*", null_value<std::int32_t>(), null_value<double>()},
      {"3*\t9", null_value<std::int32_t>(), null_value<double>()},
      {"3*,", null_value<std::int32_t>(), null_value<double>()},
      // Repeat counts.
      {"3*7", value(7), value(7.0)},
      {"0*7", value(7), value(7.0)},
      {"-2*7", value(7), value(7.0)},
      {"3*3*4", value(4), value(4.0)},
      {"3*T", value(-1), value(-1.0)},
      {"*7", error<std::int32_t>(k59), error<double>(k59)},
      {"3**7", error<std::int32_t>(k59), error<double>(k59)},
      {"3*)", error<std::int32_t>(k59), error<double>(k59)},
      {"1.5*7", error<std::int32_t>(k64), error<double>(k64)},
      {"1E2*7", error<std::int32_t>(k64), error<double>(k64)},
      {"1-2*7", error<std::int32_t>(k64), error<double>(k64)},
      {"2147483648*7", error<std::int32_t>(k64), error<double>(k64)},
      {"1a*7", error<std::int32_t>(k59), error<double>(k59)},
      // Logical values: only the first letter counts.
      {"T", value(-1), value(-1.0)},
      {"t", value(-1), value(-1.0)},
      {".TRUE.", value(-1), value(-1.0)},
      {".t", value(-1), value(-1.0)},
      {"Txyz`_3", value(-1), value(-1.0)},
      {"F", value(0), value(0.0)},
      {"f", value(0), value(0.0)},
      {".false.", value(0), value(0.0)},
      {"Foo", value(0), value(0.0)},
      {"+T", error<std::int32_t>(k59), error<double>(k59)},
      // Quotes: closed within the field, or not.
      {"'abc'", error<std::int32_t>(k64), error<double>(k64)},
      {"  \"x\" 1", error<std::int32_t>(k64), error<double>(k64)},
      {"'abc", error<std::int32_t>(k59), error<double>(k59)},
      {"'", error<std::int32_t>(k59), error<double>(k59)},
      {"\"x'", error<std::int32_t>(k59), error<double>(k59)},
      // Parentheses.
      {")", error<std::int32_t>(k59), error<double>(k59)},
      {"(", error<std::int32_t>(k59), error<double>(k59)},
      {" (1.0,2.0)", error<std::int32_t>(k59), error<double>(k59)},
      // Character rules of a number token.
      {"-", error<std::int32_t>(k59), error<double>(k59)},
      {".", error<std::int32_t>(k59), error<double>(k59)},
      {"+.", error<std::int32_t>(k59), error<double>(k59)},
      {"--1", error<std::int32_t>(k59), error<double>(k59)},
      {"+-1", error<std::int32_t>(k59), error<double>(k59)},
      {"1+-2", error<std::int32_t>(k59), error<double>(k59)},
      {"12-", error<std::int32_t>(k59), error<double>(k59)},
      {"E5", error<std::int32_t>(k59), error<double>(k59)},
      {"d5", error<std::int32_t>(k59), error<double>(k59)},
      {"-E5", error<std::int32_t>(k59), error<double>(k59)},
      {"-.E5", error<std::int32_t>(k59), error<double>(k59)},
      {"1E+", error<std::int32_t>(k59), error<double>(k59)},
      {"1E5E5", error<std::int32_t>(k59), error<double>(k59)},
      {"1E5d5", error<std::int32_t>(k59), error<double>(k59)},
      {"1.2.3", error<std::int32_t>(k59), error<double>(k59)},
      {"1.5E2.5.", error<std::int32_t>(k59), error<double>(k59)},
      {"12.3`", error<std::int32_t>(k59), error<double>(k59)},
      {"12.3`_0.5", error<std::int32_t>(k59), error<double>(k59)},
      {"12.3abc", error<std::int32_t>(k59), error<double>(k59)},
      {"12a4", error<std::int32_t>(k59), error<double>(k59)},
      {"1_", error<std::int32_t>(k59), error<double>(k59)},
      {"1:", error<std::int32_t>(k59), error<double>(k59)},
      {"1\r", error<std::int32_t>(k59), error<double>(k59)},
      {"1x", error<std::int32_t>(k59), error<double>(k59)},
      {"1inf", error<std::int32_t>(k59), error<double>(k59)},
      {"1N", error<std::int32_t>(k59), error<double>(k59)},
      {"--inf", error<std::int32_t>(k59), error<double>(k59)},
      // Tokens that pass the character rules but have no number form.
      {"1E", error<std::int32_t>(k64), error<double>(k64)},
      {"1.5d", error<std::int32_t>(k64), error<double>(k64)},
      {"1.5d ", error<std::int32_t>(k64), error<double>(k64)},
      {"1E2.5", error<std::int32_t>(k64), error<double>(k64)},
      {"1-2-3", error<std::int32_t>(k64), error<double>(k64)},
      {"1+2E3", error<std::int32_t>(k64), error<double>(k64)},
      {"-.-3", error<std::int32_t>(k64), error<double>(k64)},
      {"1E-2-3", error<std::int32_t>(k64), error<double>(k64)},
  };
  for (const auto& c : cases) {
    expect_integer(c.field, c.integer);
    expect_real(c.field, c.real);
  }
}

TEST(FieldRules, IntegerTargetTakesTheIntegerFormInRangeAndTruncatesRealForms) {
  // The form of the number matters as well as its size. "2147483648" has integer form and is out
  // of range, an error, while "2147483648.0" goes through a double and yields kMinInt.
  // "2147483647.9" still truncates to 2147483647. Likewise "1.5+2" is 150, but "1+2" is an error.
  // "1e400" fails because no double can hold it.
  const IntegerCase cases[] = {
      {"2147483647", value(2147483647)},
      {"-2147483648", value(kMinInt)},
      {"+2147483647", value(2147483647)},
      {"2147483648", error<std::int32_t>(k64)},
      {"-2147483649", error<std::int32_t>(k64)},
      {"99999999999999999999", error<std::int32_t>(k64)},
      {"1-2", error<std::int32_t>(k64)},
      {"1+2", error<std::int32_t>(k64)},
      {"12.7", value(12)},
      {"-3.9", value(-3)},
      {"-0.5", value(0)},
      {"1.5E2", value(150)},
      {"1.5+2", value(150)},
      {"1e-015", value(0)},
      {"5.", value(5)},
      {"2147483647.9", value(2147483647)},
      {"-2147483648.9", value(kMinInt)},
      {"2147483648.0", value(kMinInt)},
      {"2147483647.99999999999999999999", value(kMinInt)},  // its nearest double is 2^31
      {"3e9", value(kMinInt)},
      {"-3e9", value(kMinInt)},
      {"1e300", value(kMinInt)},
      {"1e400", error<std::int32_t>(k64)},
      // Special values have no integer form.
      {"inf", error<std::int32_t>(k64)},
      {"-Infinity", error<std::int32_t>(k64)},
      {"NaN", error<std::int32_t>(k64)},
      {"Ixyz", error<std::int32_t>(k64)},
  };
  for (const auto& c : cases) expect_integer(c.field, c.expected);
}

TEST(FieldRules, RealTargetTakesTheNearestDoubleOfEveryNumberForm) {
  // This text and the next leave the range of the doubles by their digits alone, without an
  // exponent: 1e-401 reads as zero, and 1e400 has no value.
  const std::string tiny_by_digits = "0." + std::string(400, '0') + "1";
  const std::string huge_by_digits = "1" + std::string(400, '0');
  // Exactly halfway between 1 and the next double, and a hair above it after 1000 zeros.
  const std::string halfway_above_one = "1.00000000000000011102230246251565404236316680908203125";
  // The last digit decides: without it the text is a tie and goes to the even neighbour, 1.0; with
  // it the result must be the next double, 1.0000000000000002.
  const std::string just_past_halfway = halfway_above_one + std::string(1000, '0') + "1";
  // Range is judged on the whole number, not on the written exponent: 0.00001e313 is 1e308 and
  // fits, while 0.0001e313 is 1e309 and does not. Exponents of 23 digits must not wrap around: a
  // positive one means no value, a negative one zero. A number too small for a double is no error
  // and keeps its sign, as -1e-400 does.
  const RealCase cases[] = {
      {"1234.5678", value(1234.5678)},
      {"1.5E+03", value(1500.0)},
      {"1.5e3", value(1500.0)},
      {"1.5D3", value(1500.0)},
      {"1.5d+3", value(1500.0)},
      {"1.5q3", value(1500.0)},
      {"1.5Q-3", value(0.0015)},
      {"1.5+3", value(1500.0)},
      {"1.5-3", value(0.0015)},
      {"2+2", value(200.0)},
      {"-2-2", value(-0.02)},
      {"-.5", value(-0.5)},
      {"+.5", value(0.5)},
      {"5.", value(5.0)},
      {"1.e5", value(100000.0)},
      {"12", value(12.0)},
      {"9007199254740993", value(9007199254740992.0)},  // halfway: ties to even
      {halfway_above_one, value(1.0)},
      {just_past_halfway, value(1.0000000000000002)},
      {"0.1", value(0.1)},
      {"1e-015", value(1e-15)},
      {"3.457e+04", value(34570.0)},
      {"31908.83579", value(31908.83579)},
      {"2.2250738585072011e-308", value(2.2250738585072011e-308)},
      {"1.7976931348623157e308", value(1.7976931348623157e308)},
      {"-0.0", value(-0.0)},
      // Beyond the largest double: no value.
      {"1.8e308", error<double>(k64)},
      {"-1e309", error<double>(k64)},
      {"100000e304", error<double>(k64)},
      {"0.0001e313", error<double>(k64)},
      {"1d99999999999999999999999", error<double>(k64)},
      {huge_by_digits, error<double>(k64)},
      // Below the smallest subnormal: the nearest double, which may be a zero.
      {"1e-320", value(1e-320)},
      {"4.9e-324", value(kSmallestSubnormal)},
      {"3e-324", value(kSmallestSubnormal)},
      {"2e-324", value(0.0)},
      {"1e-400", value(0.0)},
      {"-1e-400", value(-0.0)},
      {"1000e-330", value(0.0)},
      {"0.00001e313", value(1e308)},
      {"1q-99999999999999999999999", value(0.0)},
      {tiny_by_digits, value(0.0)},
      // Special values, any case, sign.
      {"inf", value(kInfinity)},
      {"INF", value(kInfinity)},
      {"+Infinity", value(kInfinity)},
      {"-Infinity", value(-kInfinity)},
      {"-inf", value(-kInfinity)},
      {"NaN", value(kNaN)},
      {"nan", value(kNaN)},
      {"-NAN", value(kNaN)},
      {"inf 3", value(kInfinity)},
      {"infin", error<double>(k64)},
      {"nanx", error<double>(k64)},
      {"INF*3", error<double>(k64)},
      {"Ixyz", error<double>(k64)},
      {"n", error<double>(k64)},
      {"-i", error<double>(k64)},
  };
  for (const auto& c : cases) expect_real(c.field, c.expected);
}

// The exact decimal text of mantissa * 2^binary_exponent: every digit, no rounding.
std::string exact_decimal(std::uint64_t mantissa, int binary_exponent) {
  // The work is done on decimal digits because no built-in type holds these numbers in full. For 3
  // * 2^-2 the digit 3 is multiplied by 5 twice, giving 15 and then 75, held as {5, 7}. Two
  // fraction digits call for a leading zero, {5, 7, 0}, and the text is 0.75.
  std::vector<int> digits;  // least significant first
  for (; mantissa > 0; mantissa /= 10) digits.push_back(static_cast<int>(mantissa % 10));
  // The carry runs from the lowest digit up, which is why that one is stored first and the number
  // grows at the back. For 75 * 5, 25 leaves 5 and carries 2, 37 leaves 7 and carries 3, and the 3
  // is appended: 375.
  const auto multiply = [&digits](int factor) {
    int carry = 0;
    for (int& digit : digits) {
      const int product = digit * factor + carry;
      digit = product % 10;
      carry = product / 10;
    }
    for (; carry > 0; carry /= 10) digits.push_back(carry % 10);
  };
  // m * 2^-e is m * 5^e / 10^e: the point stands e digits from the right.
  const std::size_t fraction_digits =
      binary_exponent < 0 ? static_cast<std::size_t>(-binary_exponent) : 0;
  for (int k = 0; k < std::abs(binary_exponent); ++k) multiply(binary_exponent < 0 ? 5 : 2);
  // Pads with zeros until one digit stands before the point, so small numbers start with "0.",
  // which the test below relies on when it drops two characters. A mantissa of zero also gets its
  // digit here.
  if (digits.size() <= fraction_digits) digits.resize(fraction_digits + 1, 0);
  std::string text;
  for (std::size_t k = digits.size(); k-- > 0;) {
    text += static_cast<char>('0' + digits[k]);
    if (k == fraction_digits && k > 0) text += '.';
  }
  return text;
}

TEST(FieldRules, RealTargetRoundsExactTiesAtTheEndsOfTheDoublesToEven) {
  // Halfway between zero and the smallest subnormal, and between its first two multiples.
  const std::string half_smallest = exact_decimal(1, -1075);
  // The two ties are 0.5 and 1.5 times the smallest subnormal. The even multiples next to them are
  // 0 and 2, so the first rounds down and the second up.
  const std::string three_halves_smallest = exact_decimal(3, -1075);
  // Halfway between the largest double and 2^1024, which counts as beyond it; one less.
  const std::string halfway_beyond_largest = exact_decimal((std::uint64_t{1} << 54) - 1, 970);
  // (2^54 - 1) * 2^970 is 2^1024 - 2^970, midway between the largest double, 2^1024 - 2^971, and
  // 2^1024. Taking one unit off this integer puts it on the side of the largest double.
  std::string below_halfway_beyond_largest = halfway_beyond_largest;
  --below_halfway_beyond_largest.back();  // its last digit is even, not 0: 2^970 times an odd
  // This is one step of 2^-1074 below the smallest normal double, 2^-1022. The subtraction that
  // forms the expected value is exact.
  const std::string largest_subnormal = exact_decimal((std::uint64_t{1} << 52) - 1, -1074);
  // An appended "1" lifts the number a hair above the tie, so a reader that ignores late digits
  // fails. In the "D1" case substr(2) removes "0.", the extra zero divides by ten and the exponent
  // multiplies back, which gives the same tie again.
  const struct {
    std::string field;
    Expected<double> expected;
  } cases[] = {
      {half_smallest, value(0.0)},
      {"-" + half_smallest, value(-0.0)},
      {half_smallest + "1", value(kSmallestSubnormal)},
      {three_halves_smallest, value(2 * kSmallestSubnormal)},
      {largest_subnormal, value(std::numeric_limits<double>::min() - kSmallestSubnormal)},
      {halfway_beyond_largest, error<double>(k64)},
      {below_halfway_beyond_largest, value(std::numeric_limits<double>::max())},
      {"-" + below_halfway_beyond_largest, value(-std::numeric_limits<double>::max())},
      // The same ties as the exponent forms of TOPAS write them, the point moved.
      {"0.0" + half_smallest.substr(2) + "D1", value(0.0)},
      {half_smallest + "1Q+0", value(kSmallestSubnormal)},
  };
  for (const auto& c : cases) expect_real(c.field, c.expected);
}

// Numbers in every form the rules take, up to 25 digits and exponents past both ends of the
// doubles, read as the C library's strtod reads the same number: the nearest double, ties to
// even; beyond the largest double no value, below the smallest subnormal a zero.
TEST(FieldRules, RealTargetReadsEveryNumberAsTheCorrectlyRoundingCLibraryDoes) {
  // The fixed seed produces the same numbers on each run, so a failure can be repeated.
  std::mt19937_64 random(2718);
  const std::string_view exponent_marks[] = {"E", "e", "D", "d", "Q", "q", "E+", "d-", "+", "-"};
  for (int round = 0; round < 200000; ++round) {
    std::string field = random() % 4 == 0 ? "-" : random() % 8 == 0 ? "+" : "";
    const std::size_t digit_count = 1 + random() % 25;
    // The position may equal digit_count, and then the loop below writes no point; 0 puts the
    // point before the first digit, as in ".25".
    const std::size_t point_at = random() % (digit_count + 1);
    for (std::size_t k = 0; k < digit_count; ++k) {
      if (k == point_at) field += '.';
      field += static_cast<char>('0' + random() % 10);
    }
    std::string c_form = field;
    // About a third of the numbers stay without an exponent. The others are written in two
    // spellings, because strtod takes neither D, Q nor a bare sign as an exponent mark: "1.5d-3"
    // and "1.5-3" both become "1.5e-3" for it.
    if (random() % 3 != 0) {
      const std::string_view mark = exponent_marks[random() % std::size(exponent_marks)];
      const std::string exponent = std::to_string(random() % 360);
      field.append(mark).append(exponent);
      c_form.append("e").append(mark.back() == '-' ? "-" : "").append(exponent);
    }
    const double expected = std::strtod(c_form.c_str(), nullptr);
    // The generated fields do not spell out an infinity, so one returned by strtod means overflow.
    expect_real(field, std::isinf(expected) ? error<double>(k64) : value(expected));
  }
}

// Every field the fast path takes must read exactly as under the full rules.
void expect_fast_path_agrees(const std::string& field, int& taken) {
  // The preset number exposes a fast path that accepts a field without storing a value. A refusal
  // is no failure, so the count in taken lets the callers notice a fast path that refuses
  // everything.
  std::int32_t fast = 12345;
  if (!read_plain_integer(field, fast)) return;
  ++taken;
  const FieldOutcome<std::int32_t> full = convert_integer_field(field);
  ASSERT_EQ(full.status, FieldStatus::kValue) << shown(field);
  ASSERT_EQ(fast, full.value) << shown(field);
}

TEST(FieldRules, FastPathEqualsTheFullRulesOnEveryFourCharacterField) {
  int taken = 0;
  for (const std::string& field : four_character_fields()) expect_fast_path_agrees(field, taken);
  // The common matrix fields must take the fast path at all.
  for (const std::string_view common : {"   0", "  -0", "  -3", " 100", "-100", "9999"}) {
    std::int32_t ignored = 0;
    EXPECT_TRUE(read_plain_integer(common, ignored)) << shown(common);
  }
  EXPECT_GT(taken, 0);
}

TEST(FieldRules, FastPathEqualsTheFullRulesWithAnyByteInAFourCharacterField) {
  int taken = 0;
  for (const std::string& field : fields_with_any_byte()) expect_fast_path_agrees(field, taken);
  EXPECT_GT(taken, 0);
}

TEST(FieldRules, FieldWordHoldsTheFirstCharacterInItsLowestByte) {
  // In the second check blank, blank, minus and 3 are 0x20, 0x20, 0x2D and 0x33, so the last
  // character lands in the top byte: 0x332D2020. The first check uses four distinct bytes, one
  // above 0x7F, so a swapped pair cannot go unnoticed.
  EXPECT_EQ(field_word("\x01\x02\x03\x84"), 0x84030201u);
  EXPECT_EQ(field_word("  -3"), 0x332D2020u);
}

TEST(FieldRules, FastPathEqualsTheFullRulesOnShortFieldsOfOtherCharacters) {
  const std::string_view alphabet = " \t-+.09,*";
  int taken = 0;
  std::string field;
  // Every field of 0 to 5 characters over the alphabet: the fast path refuses what it cannot
  // read exactly (tabs, "+", ".", separators, repeat marks).
  std::size_t count = 1;
  // At the start of each pass count is 9^length, the number of fields of that length. The six
  // lengths give 1 + 9 + 81 + 729 + 6561 + 59049 = 66430 fields.
  for (int length = 0; length <= 5; ++length, count *= alphabet.size()) {
    for (std::size_t index = 0; index < count; ++index) {
      field.assign(static_cast<std::size_t>(length), ' ');
      std::size_t rest = index;
      // The index is taken apart as a base-9 number, lowest digit first. For length 2, index 56
      // gives 56 % 9 = 2, the "-", and then 6, the "9", so the field is "-9".
      for (int k = 0; k < length; ++k, rest /= alphabet.size()) {
        field[static_cast<std::size_t>(k)] = alphabet[rest % alphabet.size()];
      }
      expect_fast_path_agrees(field, taken);
    }
  }
  // Longest numbers: nine digits are taken, more go to the full rules with their range check.
  for (const std::string long_field : {"999999999", "-999999999", "2147483647", "-2147483648",
                                       "2147483648", "  00000000000012"}) {
    // If the fast path took "2147483648", the status check would fail, because the full rules give
    // an error for it.
    expect_fast_path_agrees(long_field, taken);
  }
  EXPECT_GT(taken, 0);
}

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
