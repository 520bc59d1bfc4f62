#pragma once
// Fixed layouts rendered into records: the formatted output of hklextract.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "io/output_file.h"

namespace hkl {

// One item of a layout. A count in front of an item repeats it: integer_item(5, 3) is three
// integers of width 5 that take three values.
struct LayoutItem {
  enum class Kind { kLiteral, kText, kInteger, kFixed, kSkip, kRecordBreak, kNoLineEnd };
  Kind kind = Kind::kLiteral;
  std::string_view literal{};
  int width = 0;     // integer and fixed-point items; the column count of a skip
  int decimals = 0;  // fixed-point items
  int count = 1;
};

constexpr LayoutItem literal(std::string_view text) { return {LayoutItem::Kind::kLiteral, text}; }
constexpr LayoutItem text_item(int count = 1) { return {LayoutItem::Kind::kText, {}, 0, 0, count}; }
constexpr LayoutItem integer_item(int width, int count = 1) {
  return {LayoutItem::Kind::kInteger, {}, width, 0, count};
}
constexpr LayoutItem fixed_item(int width, int decimals, int count = 1) {
  return {LayoutItem::Kind::kFixed, {}, width, decimals, count};
}
constexpr LayoutItem column_skip(int columns) { return {LayoutItem::Kind::kSkip, {}, columns}; }
constexpr LayoutItem record_break() { return {LayoutItem::Kind::kRecordBreak}; }
constexpr LayoutItem no_line_end() { return {LayoutItem::Kind::kNoLineEnd}; }

// A value taken by a value item, in layout order.
using FormatValue = std::variant<std::int32_t, double, std::string_view>;

// All bytes that a layout makes, line ends included.
std::string render_formatted(std::span<const LayoutItem> layout,
                             std::span<const FormatValue> values);

// Renders a layout and writes it to the destination.
void write_formatted(OutputFile& destination, std::span<const LayoutItem> layout,
                     std::span<const FormatValue> values = {});
inline void write_formatted(OutputFile& destination, std::initializer_list<LayoutItem> layout,
                            std::initializer_list<FormatValue> values = {}) {
  write_formatted(destination, std::span(layout.begin(), layout.size()),
                  std::span(values.begin(), values.size()));
}

}  // namespace hkl
