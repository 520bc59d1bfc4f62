#pragma once
// The texts of topas2brisal: its help, and the reports with which it ends a run, on standard error
// through the reporter of both tools. Each report returns the exit status, for main to return.

#include <span>
#include <string_view>

namespace topas2brisal {

// The lines of the help that --help, -h or /? shows, without their line ends.
std::span<const std::string_view> help_lines();

// Not one or two arguments, or one that begins with "-".
int report_usage();

int report_cannot_open(std::string_view name);
int report_cannot_read(std::string_view name);
int report_cannot_write(std::string_view name);
int report_cannot_write_standard_output();

// No line with the keyword; `list_not_made_yet` (an hkl_Is phase) adds what to do.
int report_no_keyword(std::string_view in_name, bool list_not_made_yet);

}  // namespace topas2brisal
