#include "record_writer.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>

namespace hkl {
namespace {

// Bits of a double's significand.
constexpr int kSignificandBits = 53;
// Digits after the point that the exact expansion of a double can need: 2^-1074 has 1074.
constexpr int kMostExactDecimals = 1074;
// Digits before the point of the largest double (about 1.8e308), and room for the point.
constexpr int kMostIntegerDigits = 310;

std::string asterisks(int width) {
  return std::string(static_cast<std::size_t>(std::max(width, 0)), '*');
}

// Right-aligned in `width` columns, or asterisks when it does not fit.
std::string right_aligned(std::string_view text, int width) {
  if (width < 0 || text.size() > static_cast<std::size_t>(width)) return asterisks(width);
  std::string field(static_cast<std::size_t>(width) - text.size(), ' ');
  field += text;
  return field;
}

// The exact decimal expansion of a finite magnitude, with at least `decimals` digits after the
// point. frexp gives magnitude = f * 2^e with 0.5 <= f < 1, so the magnitude is a 53-bit
// integer times 2^(e - 53) and has no more than 53 - e digits after the point.
std::string exact_decimal_digits(double magnitude, int decimals) {
  int exponent = 0;
  std::frexp(magnitude, &exponent);
  const int exact_decimals = std::clamp(kSignificandBits - exponent, 0, kMostExactDecimals);
  const int precision = std::max(decimals, exact_decimals);
  std::string text(static_cast<std::size_t>(kMostIntegerDigits + precision), '\0');
  const auto result = std::to_chars(text.data(), text.data() + text.size(), magnitude,
                                    std::chars_format::fixed, precision);
  text.resize(static_cast<std::size_t>(result.ptr - text.data()));
  return text;
}

// Rounds the digit string `kept` followed by the dropped digits `rest` to the nearer
// neighbour, and on an exact tie to the one with an even last digit.
void round_half_to_even(std::string& kept, std::string_view rest) {
  if (rest.empty() || rest[0] < '5') return;
  const bool above_half =
      rest[0] > '5' || rest.find_first_not_of('0', 1) != std::string_view::npos;
  const bool last_is_odd = (kept.back() - '0') % 2 == 1;
  if (!above_half && !last_is_odd) return;
  std::size_t i = kept.size();
  while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
  if (i == 0) {
    kept.insert(kept.begin(), '1');
  } else {
    ++kept[i - 1];
  }
}

std::string render_special(double value, int width) {
  if (std::isnan(value)) return right_aligned("NaN", width);
  if (value > 0) return right_aligned(width >= 8 ? "Infinity" : "Inf", width);
  return right_aligned(width >= 9 ? "-Infinity" : "-Inf", width);
}

// Takes the next value; a layout that asks for more values, or another kind, than its caller
// gave is a mistake in the program, rendered from a zero value in a release build.
template <typename T>
T take_value(std::span<const FormatValue> values, std::size_t& next) {
  assert(next < values.size() && std::holds_alternative<T>(values[next]));
  const T* value = next < values.size() ? std::get_if<T>(&values[next]) : nullptr;
  ++next;
  return value != nullptr ? *value : T{};
}

}  // namespace

std::string render_integer(std::int32_t value, int width) {
  char digits[12];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  return right_aligned({digits, static_cast<std::size_t>(result.ptr - digits)}, width);
}

std::string render_fixed(double value, int width, int decimals) {
  if (!std::isfinite(value)) return render_special(value, width);
  decimals = std::max(decimals, 0);
  const std::string exact = exact_decimal_digits(std::fabs(value), decimals);
  const std::size_t point = std::min(exact.find('.'), exact.size());
  const std::string_view fraction =
      point < exact.size() ? std::string_view(exact).substr(point + 1) : std::string_view();
  const auto kept_decimals = static_cast<std::size_t>(decimals);

  std::string digits = exact.substr(0, point);
  digits += fraction.substr(0, kept_decimals);
  round_half_to_even(digits, fraction.substr(kept_decimals));

  const std::size_t integer_digits = digits.size() - kept_decimals;
  const std::size_t first_significant = std::min(digits.find_first_not_of('0'), integer_digits);
  const bool integer_part_is_zero = first_significant == integer_digits;
  const bool is_zero = digits.find_first_not_of('0') == std::string::npos;

  // A rounded zero has no sign, whatever the sign of the value.
  std::string text = std::signbit(value) && !is_zero ? "-" : "";
  text.append(digits, first_significant, integer_digits - first_significant);
  text += '.';
  text.append(digits, integer_digits, kept_decimals);
  if (text.size() > static_cast<std::size_t>(std::max(width, 0))) return asterisks(width);
  // The 0 before the point is written only when the field has room for it.
  if (integer_part_is_zero && text.size() < static_cast<std::size_t>(width)) {
    text.insert(text.find('.'), 1, '0');
  }
  return right_aligned(text, width);
}

// Skipped columns become blanks only when something is written to their right; the last
// record ends with the line end unless the layout carries the no-line-end mark.
std::string render_formatted(std::span<const LayoutItem> layout,
                             std::span<const FormatValue> values) {
  std::string out;
  std::size_t skipped = 0;
  std::size_t next_value = 0;
  bool line_end_at_layout_end = true;
  const auto put = [&](std::string_view text) {
    if (text.empty()) return;
    out.append(skipped, ' ');
    skipped = 0;
    out += text;
  };
  for (const LayoutItem& item : layout) {
    for (int repeat = 0; repeat < item.count; ++repeat) {
      switch (item.kind) {
        case LayoutItem::Kind::kLiteral: put(item.literal); break;
        case LayoutItem::Kind::kText: put(take_value<std::string_view>(values, next_value)); break;
        case LayoutItem::Kind::kInteger:
          put(render_integer(take_value<std::int32_t>(values, next_value), item.width));
          break;
        case LayoutItem::Kind::kFixed:
          put(render_fixed(take_value<double>(values, next_value), item.width, item.decimals));
          break;
        case LayoutItem::Kind::kSkip:
          skipped += static_cast<std::size_t>(std::max(item.width, 0));
          break;
        case LayoutItem::Kind::kRecordBreak:
          out += kLineEnd;
          skipped = 0;
          break;
        case LayoutItem::Kind::kNoLineEnd: line_end_at_layout_end = false; break;
      }
    }
  }
  if (line_end_at_layout_end) out += kLineEnd;
  return out;
}

void write_formatted(OutputFile& destination, std::span<const LayoutItem> layout,
                     std::span<const FormatValue> values) {
  write_bytes(destination, render_formatted(layout, values));
}

}  // namespace hkl
