// hklextract: extracts intensities, esds and correlations from a TOPAS output file for the
// downstream program, in a console dialogue (hklextract --help or --version: says so).

#include <string>
#include <vector>

#include "platform/command_line.h"
#include "run_driver.h"
#include "tool_help.h"

int main(int argc, char** argv) {
  // The help and the version are all a run does when asked for; any other arguments are
  // ignored, as ever.
  const std::vector<std::string> arguments = platform::command_line_arguments(argc, argv);
  switch (platform::command_line_request(arguments)) {
    case platform::CommandLineRequest::kHelp:
      hkl::write_help();
      return 0;
    case platform::CommandLineRequest::kVersion:
      hkl::write_version();
      return 0;
    case platform::CommandLineRequest::kWork:
      break;
  }
  return hkl::run_extraction();
}
