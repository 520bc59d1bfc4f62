// hklextract: extracts intensities, esds and correlations from a TOPAS output file for the
// downstream program, in a console dialogue (hklextract --help or --version: says so).

#include <string>
#include <vector>

#include "io/output_file.h"
#include "io/unit_being_read.h"
#include "platform/command_line.h"
#include "platform/console_window.h"
#include "run_driver.h"
#include "tool_help.h"

int main(int argc, char** argv) {
  hkl::report_memory_exhaustion_at_the_unit_in_use();
  platform::keep_own_console_window_open();
  // The help and the version are all a run does when asked for; any other arguments are
  // ignored, as ever. A failed write ends the run with code 38.
  const std::vector<std::string> arguments = platform::command_line_arguments(argc, argv);
  const platform::CommandLineRequest request = platform::command_line_request(arguments);
  if (request != platform::CommandLineRequest::kWork) {
    hkl::write_bytes(hkl::console_output(),
                     platform::request_reply(request, "hklextract", hkl::help_lines()));
    return 0;
  }
  return hkl::run_extraction();
}
