#pragma once
// One field of a layout rendered alone, for the tests of the integer and fixed-point rules.

#include <cstdint>
#include <string>

#include "output/record_writer.h"

namespace hkl {

// The integer rule: right-aligned in `width` columns, asterisks when too wide.
inline std::string render_integer(std::int32_t value, int width) {
  return render_formatted(std::initializer_list<LayoutItem>{integer_item(width), no_line_end()},
                          std::initializer_list<FormatValue>{value});
}

// The fixed-point rule: exact binary value rounded half to even to `decimals` digits,
// right-aligned in `width` columns; asterisks when too wide; NaN and the infinities named.
inline std::string render_fixed(double value, int width, int decimals) {
  return render_formatted(
      std::initializer_list<LayoutItem>{fixed_item(width, decimals), no_line_end()},
      std::initializer_list<FormatValue>{value});
}

}  // namespace hkl
