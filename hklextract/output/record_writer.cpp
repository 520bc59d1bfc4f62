#include "record_writer.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>

namespace hkl {
namespace {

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
  // With a precision, to_chars rounds the exact binary value, and an exact tie to the even digit.
  std::string rounded(static_cast<std::size_t>(kMostIntegerDigits + decimals), '\0');
  const auto result = std::to_chars(rounded.data(), rounded.data() + rounded.size(),
                                    std::fabs(value), std::chars_format::fixed, decimals);
  rounded.resize(static_cast<std::size_t>(result.ptr - rounded.data()));
  const std::size_t point = std::min(rounded.find('.'), rounded.size());
  const std::string_view integer_part = std::string_view(rounded).substr(0, point);
  const std::string_view fraction =
      point < rounded.size() ? std::string_view(rounded).substr(point + 1) : std::string_view();
  const bool integer_part_is_zero = integer_part == "0";
  const bool is_zero =
      integer_part_is_zero && fraction.find_first_not_of('0') == std::string_view::npos;

  // A rounded zero has no sign, whatever the sign of the value.
  std::string text = std::signbit(value) && !is_zero ? "-" : "";
  if (!integer_part_is_zero) text += integer_part;
  text += '.';
  text += fraction;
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
