#pragma once
// Lines made from text, for the tests, fuzzers and benchmarks of the line readers: the scanner
// makes every line of a run from the file it reads.

#include <string_view>

#include "scan/line_record.h"

namespace hkl {

// A record that holds `line` in its own text; number and label stay empty.
inline LineRecord make_line_record(std::string_view line) {
  LineRecord record;
  record.text.assign(line.begin(), line.end());
  record.data = record.text.data();
  record.length = static_cast<Position>(line.size());
  return record;
}

}  // namespace hkl
