// hklextract [TOPAS_file [HKL_file [letter]]]: intensities, esds and correlations of a TOPAS
// output file for the downstream program, in a dialogue that the arguments may answer first.

#include <algorithm>
#include <string>
#include <vector>

#include "io/output_file.h"
#include "io/unit_being_read.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "reports.h"
#include "run_driver.h"

namespace {

constexpr std::size_t kMostAnswers = 3;

// A mistyped option or one answer too many would be taken for a name or a letter.
bool arguments_are_answers(const std::vector<std::string>& arguments) {
  return arguments.size() <= kMostAnswers &&
         std::none_of(arguments.begin(), arguments.end(),
                      [](const std::string& argument) { return platform::looks_like_option(argument); });
}

}  // namespace

int main(int argc, char** argv) {
  hkl::report_memory_exhaustion_at_the_unit_in_use();
  // A console that stops reading or a file past the size limit is a failed write of its unit.
  platform::make_failed_writes_return_errors();
  platform::keep_own_console_window_open();
  const std::vector<std::string> arguments = platform::command_line_arguments(argc, argv);
  if (const auto reply = platform::request_reply(arguments, "hklextract", hkl::help_lines())) {
    hkl::OutputFile console;
    hkl::open_console(console);
    return hkl::write_bytes(console, *reply)
               ? 0
               : hkl::report_failure(hkl::IoError::kWriteFailed, console.channel, console.label);
  }
  if (!arguments_are_answers(arguments)) {
    hkl::report_usage();
    return 1;
  }
  return hkl::run_extraction(arguments);
}
