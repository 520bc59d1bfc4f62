#pragma once
// How typed file names become paths, labels and open files, and how a failure to open is reported.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "fatal_report.h"
#include "output_file.h"
#include "platform/files.h"

namespace hkl {

// The typed name without its leading and trailing blanks, as used for opening.
std::string_view name_for_opening(std::string_view name_as_typed);

// The full path that reports show: a relative name resolved in the working directory and
// normalised ("." and ".." removed); empty for a blank name.
std::string full_path_label(std::string_view name_as_typed);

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

// Opens the named file for writing as OutputFile describes (created if missing, noted in
// file.created, not emptied), without waiting: a named pipe that no program reads is refused
// with code 9. Any other failure is reported with `channel` and ends the run.
void open_output_file_or_report(OutputFile& file, std::string_view name_as_typed, int channel,
                                OutputBuffering buffering = OutputBuffering::kLargeBlocks);

// The identity of the file on disk that the name leads to now, opened only to ask: nothing is
// created, cut or waited for; none for a missing file, a pipe, a device, or one that cannot be
// opened.
std::optional<platform::FileIdentity> identity_of_existing(std::string_view name_as_typed);

}  // namespace hkl
