#pragma once
// How typed file names become paths, labels and open files, and how a failure to open is reported.

#include <cstdio>
#include <string>
#include <string_view>

#include "fatal_report.h"
#include "output_file.h"

namespace hkl {

// The typed name without its leading and trailing blanks, as used for opening.
std::string_view name_for_opening(std::string_view name_as_typed);

// The full path that reports show: a relative name resolved in the working directory and
// normalised ("." and ".." removed); empty for a blank name.
std::string full_path_label(std::string_view name_as_typed);

// The rule by which no file a run writes replaces another file of the run.

// True when both typed names name one file, through any spelling or link: two existing files
// by their identity, two names of files not made yet by the full paths where opening them would
// make them (the folder by its identity and the name in it, after the links at their end);
// false when only one exists, a name holds a NUL or they cannot be compared.
bool name_the_same_file(std::string_view first_as_typed, std::string_view second_as_typed);

// True when opening the typed name opens the folder entry `entry_name` itself, through any
// spelling of the name or a symbolic link at its end, whether the entry exists or not. The
// entry is not followed when it is a link itself, and a hard link is another entry of its file.
bool name_leads_to_entry(std::string_view name_as_typed, std::string_view entry_name);

// Why a file could not be opened, from the name used for opening and the errno of the failed
// opening, as the fatal report's code: 29 (not found, a folder in the path missing or not a
// folder, a blank name), 43 (a name the file system refuses), 9 (no access right, a directory,
// and any other refusal).
IoError open_failure_code(std::string_view open_path, int errno_value);

// The two openers below refuse a name that holds a NUL byte (code 43, the name shown up to the
// NUL) and a directory (code 9, as the system refuses to open one for writing), and report a
// failure with the full path of the name.

// Opens an existing regular file for reading in binary mode, or reports the failure with
// `channel` and ends the run; a pipe or a device is refused with code 9, before it is read.
std::FILE* open_input_file_or_report(std::string_view name_as_typed, int channel);

// Opens the named file for writing as OutputFile describes (created if missing, not emptied),
// or reports the failure with `channel` and ends the run.
void open_output_file_or_report(OutputFile& file, std::string_view name_as_typed, int channel,
                                OutputBuffering buffering = OutputBuffering::kLargeBlocks);

}  // namespace hkl
