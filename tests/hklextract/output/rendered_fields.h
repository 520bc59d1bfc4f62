#pragma once
// One field appended alone, for the tests of the integer and fixed-point rules.

#include <cstdint>
#include <string>

#include "output/record_writer.h"

namespace hkl {

inline std::string render_integer(std::int32_t value, int width) {
  std::string out;
  append_integer(out, value, width);
  return out;
}

inline std::string render_fixed(double value, int width, int decimals) {
  std::string out;
  append_fixed(out, value, width, decimals);
  return out;
}

}  // namespace hkl
