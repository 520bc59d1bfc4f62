#pragma once
// Helpers shared by the scan tests: lines as the scanner delivers them, and the exact text of
// a fatal report as a death-test pattern.

#include <string>
#include <string_view>

#include "io/fatal_report.h"
#include "line_record_text.h"
#include "scan/line_record.h"

namespace scan_test {

inline constexpr std::string_view kTopasPath = "/data/run1.out";

// A line as the scanner delivers it: number 1234 of /data/run1.out.
inline hkl::LineRecord topas_line(std::string_view text) {
  hkl::LineRecord line = hkl::make_line_record(text);
  line.number = 1234;
  line.source_label = kTopasPath;
  return line;
}

// A pattern that matches exactly `text` and nothing else (death tests take a regex).
inline std::string exactly(std::string_view text) {
  std::string pattern = "^";
  for (const char c : text) {
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) pattern += '\\';
    pattern += c;
  }
  return pattern + "$";
}

// What standard error holds after a failed field read of topas_line(): the report line and
// the context line that names the file, the line and the field.
inline std::string field_failure_report(hkl::IoError code, std::string_view field_text) {
  return hkl::fatal_report_line(code, hkl::kFieldReadChannel, hkl::kFieldReadLabel) + "\r\n  in " +
         std::string(kTopasPath) + ", line 1234: \"" + std::string(field_text) + "\"\r\n";
}

}  // namespace scan_test
