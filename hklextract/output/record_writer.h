#pragma once
// The pieces of hklextract's records, appended to the record being made: a string made for each
// of the twenty fields of a reflection record would be most of the work.

#include <cstdint>
#include <string>
#include <string_view>

namespace hkl {

// Right-aligned in `width` columns; asterisks when it does not fit.
void append_integer(std::string& out, std::int32_t value, int width);

// The exact binary value rounded to `decimals` digits, a tie to the even one, right-aligned in
// `width` columns: no sign on a rounded zero, the 0 before the point only where there is room,
// NaN and the infinities named, asterisks when it does not fit.
void append_fixed(std::string& out, double value, int width, int decimals);

// `text` with each line feed written as the line end.
void append_lines(std::string& out, std::string_view text);

}  // namespace hkl
