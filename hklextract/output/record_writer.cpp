#include "record_writer.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "topas_text/line_end.h"

namespace hkl {
namespace {

// Every rule below appends to the record being made rather than returning pieces of it: a
// record of the reflection file is twenty fields, and the file one record per reflection, so a
// string made for each field would be most of the writing's work.

void append_asterisks(std::string& out, int width) {
  out.append(static_cast<std::size_t>(std::max(width, 0)), '*');
}

// Right-aligned in `width` columns, or asterisks when it does not fit. Declared inline: it runs
// for every field of every record, and a call for each costs more than its own work.
inline void append_right_aligned(std::string& out, std::string_view text, int width) {
  if (width < 0 || text.size() > static_cast<std::size_t>(width)) {
    append_asterisks(out, width);
    return;
  }
  out.append(static_cast<std::size_t>(width) - text.size(), ' ');
  out += text;
}

void append_special(std::string& out, double value, int width) {
  if (std::isnan(value)) return append_right_aligned(out, "NaN", width);
  if (value > 0) return append_right_aligned(out, width >= 8 ? "Infinity" : "Inf", width);
  append_right_aligned(out, width >= 9 ? "-Infinity" : "-Inf", width);
}

void append_integer(std::string& out, std::int32_t value, int width) {
  char digits[12];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  append_right_aligned(out, {digits, static_cast<std::size_t>(result.ptr - digits)}, width);
}

void append_fixed(std::string& out, double value, int width, int decimals) {
  if (!std::isfinite(value)) return append_special(out, value, width);
  decimals = std::max(decimals, 0);
  const std::size_t columns = static_cast<std::size_t>(std::max(width, 0));
  // {fmt} rounds the exact binary value, and an exact tie to the even digit (and {fmt} 9 takes
  // no memory of its own for it, up to the largest double). Its digits, less a 0 before the
  // point that may be left out, must fit the field: a value with more has no room. (For the
  // fields of the reflection file the room is short enough to need no allocation.)
  std::string rounded(columns + 1, '\0');
  const auto result =
      fmt::format_to_n(rounded.data(), rounded.size(), "{:.{}f}", std::fabs(value), decimals);
  if (result.size > rounded.size()) return append_asterisks(out, width);
  const std::string_view digits(rounded.data(), result.size);
  const std::size_t point = std::min(digits.find('.'), digits.size());
  const std::string_view integer_part = digits.substr(0, point);
  const std::string_view fraction = point < digits.size() ? digits.substr(point + 1) : "";
  const bool integer_part_is_zero = integer_part == "0";
  const bool is_zero =
      integer_part_is_zero && fraction.find_first_not_of('0') == std::string_view::npos;

  // A rounded zero has no sign, whatever the sign of the value.
  const bool minus = std::signbit(value) && !is_zero;
  std::size_t size = (minus ? 1 : 0) + (integer_part_is_zero ? 0 : integer_part.size()) + 1 +
                     fraction.size();
  if (size > columns) return append_asterisks(out, width);
  // The 0 before the point is written only when the field has room for it.
  const bool leading_zero = integer_part_is_zero && size < columns;
  if (leading_zero) ++size;
  out.append(columns - size, ' ');
  if (minus) out += '-';
  if (!integer_part_is_zero || leading_zero) out += integer_part;
  out += '.';
  out += fraction;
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

// Skipped columns become blanks only when something is written to their right; the last
// record ends with the line end unless the layout carries the no-line-end mark.
void append_formatted(std::string& out, std::span<const LayoutItem> layout,
                      std::span<const FormatValue> values) {
  // Room for the usual record at once: its fields and the line end.
  std::size_t usual_size = topas_text::kLineEnd.size();
  for (const LayoutItem& item : layout) {
    usual_size += item.literal.size() + static_cast<std::size_t>(std::max(item.width, 0) *
                                                                 std::max(item.count, 0));
  }
  out.reserve(out.size() + usual_size);
  std::size_t skipped = 0;
  std::size_t next_value = 0;
  bool line_end_at_layout_end = true;
  // Appends what `append` writes after the blanks of the skipped columns, which stay only
  // when it writes something.
  const auto put = [&](const auto& append) {
    const std::size_t before = out.size();
    if (skipped > 0) out.append(skipped, ' ');
    const std::size_t start = out.size();
    append();
    if (out.size() == start) {
      out.resize(before);
    } else {
      skipped = 0;
    }
  };
  for (const LayoutItem& item : layout) {
    for (int repeat = 0; repeat < item.count; ++repeat) {
      switch (item.kind) {
        case LayoutItem::Kind::kLiteral:
          put([&] { out += item.literal; });
          break;
        case LayoutItem::Kind::kText: {
          const auto text = take_value<std::string_view>(values, next_value);
          put([&] { out += text; });
          break;
        }
        case LayoutItem::Kind::kInteger: {
          const auto value = take_value<std::int32_t>(values, next_value);
          put([&] { append_integer(out, value, item.width); });
          break;
        }
        case LayoutItem::Kind::kFixed: {
          const auto value = take_value<double>(values, next_value);
          put([&] { append_fixed(out, value, item.width, item.decimals); });
          break;
        }
        case LayoutItem::Kind::kSkip:
          skipped += static_cast<std::size_t>(std::max(item.width, 0));
          break;
        case LayoutItem::Kind::kRecordBreak:
          out += topas_text::kLineEnd;
          skipped = 0;
          break;
        case LayoutItem::Kind::kNoLineEnd: line_end_at_layout_end = false; break;
      }
    }
  }
  if (line_end_at_layout_end) out += topas_text::kLineEnd;
}

}  // namespace

std::string render_formatted(std::span<const LayoutItem> layout,
                             std::span<const FormatValue> values) {
  std::string out;
  append_formatted(out, layout, values);
  return out;
}

void write_formatted(OutputFile& destination, std::span<const LayoutItem> layout,
                     std::span<const FormatValue> values) {
  // Every layout is rendered into the destination's own record buffer, which keeps its room:
  // once it has held the first record of the reflection file, the records after it need no
  // memory, so memory cannot run out between the cut of the file's old contents and its last
  // record.
  std::string& record = destination.record;
  record.clear();
  append_formatted(record, layout, values);
  write_bytes(destination, record);
}

}  // namespace hkl
