// topas2brisal in_file [out_file]: writes a copy of a TOPAS input file in which every refinable
// reflection intensity is named INT1, INT2, ... (topas2brisal --help or --version: says so).
// Without out_file, as when a file is dropped on the program, the copy goes beside the input.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "fatal_report.h"
#include "named_copy_name.h"
#include "naming_pass.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/failed_writes.h"
#include "platform/files.h"
#include "tool_help.h"
#include "topas_text/line_end.h"

namespace {

// The console gets exactly the bytes written, CR LF included, on Windows too.
void use_binary_standard_streams() {
  platform::set_binary_mode(stdout);
  platform::set_binary_mode(stderr);
}

// The path of a file named on the command line; a name that names no file cannot be opened.
std::filesystem::path path_or_report(const std::string& name) {
  std::filesystem::path path;
  if (!platform::path_from_name(name, path)) topas2brisal::fatal_report("can't open", name);
  return path;
}

// Opens the input; a folder counts as a file that cannot be opened, on every system.
std::FILE* open_input(const std::filesystem::path& path) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return nullptr;
  return platform::open_path(path, "rb");
}

// The pass over the input read in the order it comes, for it may be a pipe; memory that runs out
// on the way (a line too long to be held) makes an input that cannot be read.
topas2brisal::PassOutcome naming_pass_or_read_failure(std::FILE* in, std::ofstream& out,
                                                      std::ostream& warnings,
                                                      const std::string& in_name) {
  try {
    return topas2brisal::run_naming_pass(topas_text::sequential_source(in), out, warnings, in_name);
  } catch (const std::bad_alloc&) {
    return topas2brisal::PassOutcome::kReadFailed;
  }
}

// Text for the user on standard output: the help, the version, or the name of the copy written.
void write_standard_output(const std::string& text) {
  if (!platform::write_text(stdout, text) || std::fflush(stdout) != 0) {
    topas2brisal::fatal_report("can't write", "standard output");
  }
}

}  // namespace

int main(int argc, char** argv) {
  using topas2brisal::fatal_report;
  // A console that stops reading or a copy past the size limit is a write that fails.
  platform::make_failed_writes_return_errors();
  platform::keep_own_console_window_open();
  use_binary_standard_streams();
  const std::vector<std::string> arguments = platform::command_line_arguments(argc, argv);
  const platform::CommandLineRequest request = platform::command_line_request(arguments);
  if (request != platform::CommandLineRequest::kWork) {
    // The run then ends with status 0, no file touched.
    write_standard_output(
        platform::request_reply(request, "topas2brisal", topas2brisal::help_lines()));
    return 0;
  }
  // One argument is a dropped file, unless it is a mistyped option ("--verison").
  const bool input_alone = arguments.size() == 1 && !platform::looks_like_option(arguments[0]);
  if (arguments.size() != 2 && !input_alone) {
    fatal_report("usage: topas2brisal in_file out_file \n", " ");
  }
  const std::string& in_name = arguments[0];
  const std::string out_name =
      input_alone ? topas2brisal::named_copy_name(in_name) : arguments[1];

  const std::filesystem::path in_path = path_or_report(in_name);
  std::FILE* const in_file = open_input(in_path);
  if (in_file == nullptr) fatal_report("can't open", in_name);
  const std::filesystem::path out_path = path_or_report(out_name);
  // Emptying the output would destroy the input before a line of it is read.
  if (platform::same_named_file(in_name, out_name)) fatal_report("can't open", out_name);
  std::ofstream out(out_path, std::ios::binary | std::ios::trunc);
  if (!out.is_open()) fatal_report("can't open", out_name);

  // Warnings name the input as given; a console window shows the name as typed.
  platform::TextStreamBuffer warning_buffer(stderr);
  std::ostream warnings(&warning_buffer);
  const topas2brisal::PassOutcome outcome =
      naming_pass_or_read_failure(in_file, out, warnings, in_name);
  std::fclose(in_file);
  switch (outcome) {
    case topas2brisal::PassOutcome::kCompleted:
    case topas2brisal::PassOutcome::kNoKeyword:
    case topas2brisal::PassOutcome::kNoListYet:
      break;
    case topas2brisal::PassOutcome::kReadFailed:
      fatal_report("can't read", in_name);
    case topas2brisal::PassOutcome::kWriteFailed:
      fatal_report("can't write", out_name);
  }
  out.close();
  if (out.fail()) fatal_report("can't write", out_name);
  // A dropped file gives no name for the copy: the user learns it here, whenever the copy is
  // whole, also before the report of an input without a list.
  if (input_alone) {
    write_standard_output("wrote " + out_name + std::string(topas_text::kLineEnd));
  }
  if (outcome != topas2brisal::PassOutcome::kCompleted) {
    fatal_report("No hkl_m_d_th2 topas keyword in", in_name,
                 outcome == topas2brisal::PassOutcome::kNoListYet ? topas2brisal::kFirstRunHint
                                                                   : std::string_view{});
  }
  return 0;
}
