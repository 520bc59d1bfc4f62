#pragma once
// The fields of hklextract's records, appended to the record being made, which allocates nothing.

#include <cstdint>
#include <string>
#include <string_view>

namespace hkl {

// Right-aligned in `width` columns; asterisks when it does not fit.
void append_integer(std::string& out, std::int32_t value, int width);

// The exact binary value rounded to `decimals`, a tie to even: no sign on a rounded zero, the 0
// before the point only where there is room, NaN and infinities named, asterisks when too wide.
void append_fixed(std::string& out, double value, int width, int decimals);

// `text` with each line feed written as the line end.
void append_lines(std::string& out, std::string_view text);

}  // namespace hkl
