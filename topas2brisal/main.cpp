// topas2brisal in_file [out_file]: writes a copy of a TOPAS input file in which every refinable
// reflection intensity is named INT1, INT2, ... (topas2brisal --help or --version: says so).
// Without out_file, as when a file is dropped on the program, the copy goes beside the input.

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "named_copy_name.h"
#include "naming_pass.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/files.h"
#include "reports.h"
#include "topas_text/line_end.h"

namespace {

using topas2brisal::PassOutcome;

// Null when the output cannot be opened or is the input, by the identity of the open files
// whatever name leads there; only then is it emptied, for cutting the input would destroy it.
std::FILE* open_output(std::FILE* in_file, const std::string& out_name) {
  bool created = false;
  std::FILE* const out_file = platform::open_for_writing(out_name, created);
  if (out_file == nullptr) return nullptr;
  platform::FileIdentity in_identity;
  platform::FileIdentity out_identity;
  const bool is_the_input = !created && platform::disk_file_identity(in_file, in_identity) &&
                            platform::disk_file_identity(out_file, out_identity) &&
                            platform::one_file(in_identity, out_identity);
  if (is_the_input ||
      (platform::is_regular_file(out_file) && !platform::truncate_to_empty(out_file))) {
    std::fclose(out_file);
    return nullptr;
  }
  return out_file;
}

// The input read in the order it comes, for it may be a pipe; memory that runs out on the way (a
// line too long to be held) makes an input that cannot be read.
PassOutcome naming_pass_or_read_failure(std::FILE* in, std::FILE* out, const std::string& in_name) {
  try {
    return topas2brisal::run_naming_pass(topas_text::sequential_source(in), out, stderr, in_name);
  } catch (const std::bad_alloc&) {
    return PassOutcome::kReadFailed;
  }
}

// Text for the user on standard output: the help, the version, or the name of the copy written.
bool write_standard_output(const std::string& text) {
  return platform::write_text(stdout, text) && std::fflush(stdout) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A console that stops reading or a copy past the size limit is a write that fails.
  platform::make_failed_writes_return_errors();
  platform::keep_own_console_window_open();
  // The console gets exactly the bytes written, CR LF included, on Windows too.
  platform::set_binary_mode(stdout);
  platform::set_binary_mode(stderr);
  const std::vector<std::string> arguments = platform::command_line_arguments(argc, argv);
  if (const auto reply =
          platform::request_reply(arguments, "topas2brisal", topas2brisal::help_lines())) {
    return write_standard_output(*reply) ? 0 : topas2brisal::report_cannot_write_standard_output();
  }
  // One argument is a dropped file, unless it is a mistyped option ("--verison").
  const bool input_alone = arguments.size() == 1 && !platform::looks_like_option(arguments[0]);
  if (arguments.size() != 2 && !input_alone) return topas2brisal::report_usage();
  const std::string& in_name = arguments[0];
  const std::string out_name = input_alone ? topas2brisal::named_copy_name(in_name) : arguments[1];

  std::FILE* const in_file = platform::open_for_reading(in_name);
  if (in_file == nullptr) return topas2brisal::report_cannot_open(in_name);
  std::FILE* const out_file = open_output(in_file, out_name);
  if (out_file == nullptr) return topas2brisal::report_cannot_open(out_name);
  const PassOutcome outcome = naming_pass_or_read_failure(in_file, out_file, in_name);
  std::fclose(in_file);
  const bool out_closed = std::fclose(out_file) == 0;
  if (outcome == PassOutcome::kReadFailed) return topas2brisal::report_cannot_read(in_name);
  if (outcome == PassOutcome::kWriteFailed || !out_closed) {
    return topas2brisal::report_cannot_write(out_name);
  }
  // A dropped file gives no name for the copy: the user learns it here, whenever the copy is
  // whole, also before the report of an input without a list.
  if (input_alone &&
      !write_standard_output("wrote " + out_name + std::string(topas_text::kLineEnd))) {
    return topas2brisal::report_cannot_write_standard_output();
  }
  if (outcome != PassOutcome::kCompleted) {
    return topas2brisal::report_no_keyword(in_name, outcome == PassOutcome::kNoListYet);
  }
  return 0;
}
