#pragma once
// Lines made from text, for the tests, fuzzers and benchmarks of the line readers.

#include <string_view>

#include "scan/field_reader.h"

namespace hkl {

// A record that holds `line` in its own text, number 0.
inline LineRecord make_line_record(std::string_view line) {
  LineRecord record;
  record.text.assign(line.begin(), line.end());
  record.data = record.text.data();
  record.length = static_cast<Position>(line.size());
  return record;
}

}  // namespace hkl
