/*
 * Puts the whole report together in one string, then writes it to standard error and ends the
 * process.
 */
#include "fatal_report.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/console.h"
#include "topas_text/line_end.h"

namespace topas2brisal {

namespace {

constexpr int kFailureStatus = 1;

}  // namespace

void fatal_report(std::string_view text, std::string_view argument, std::string_view hint) {
  std::string report;
  for (const char c : text) {
    if (c == '\n') {
      report += topas_text::kLineEnd;
    } else {
      report += c;
    }
  }
  // Added even after a text that ends in "\n", so the argument's line then begins with a blank.
  report += ' ';
  report += argument;
  report += topas_text::kLineEnd;
  if (!hint.empty()) {
    report += hint;
    report += topas_text::kLineEnd;
  }
  platform::write_text(stderr, report);
  std::fflush(stderr);
  std::exit(kFailureStatus);
}

}  // namespace topas2brisal
