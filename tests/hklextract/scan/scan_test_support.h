#pragma once
// Lines as the scanner delivers them and the errors their failed fields give, for the scan tests.

#include <string>
#include <string_view>

#include "line_record_text.h"
#include "scan/field_reader.h"

namespace scan_test {

// A line as the scanner delivers it: number 1234 of its file.
inline hkl::LineRecord topas_line(std::string_view text) {
  hkl::LineRecord line = hkl::make_line_record(text);
  line.number = 1234;
  return line;
}

// An error as a failure message shows it.
inline std::string described(const hkl::FieldError& error) {
  return "code " + std::to_string(static_cast<int>(error.code)) + ", line " +
         std::to_string(error.line_number) + ", field \"" + std::string(error.field()) + "\"";
}

// The error of a failed field of topas_line(), as described().
inline std::string field_error(hkl::IoError code, std::string_view shown_field) {
  return "code " + std::to_string(static_cast<int>(code)) + ", line 1234, field \"" +
         std::string(shown_field) + "\"";
}

}  // namespace scan_test
