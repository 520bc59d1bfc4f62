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

// The full path that reports show: a relative name joined to the working directory, as the system
// looks it up (platform::full_path: "." left out, ".." kept); empty for a blank name.
std::string full_path_label(std::string_view name_as_typed);

// Why a file could not be opened, from the name used for opening and the errno of the failed
// opening, as the fatal report's code: 29 (not found, a folder in the path missing or not a
// folder, a blank name), 43 (a name the file system refuses), 9 (no access right, a directory,
// and any other refusal).
IoError open_failure_code(std::string_view open_path, int errno_value);

// What the report of a failed opening of the name gives: the code of `errno_value` (ENOMEM: a
// failed read, or write, of the file), or 43 for a name that holds a NUL byte; and the full path
// of the name, up to the NUL.
struct OpeningFailure {
  IoError code;
  std::string label;
};
OpeningFailure opening_failure(std::string_view name_as_typed, int errno_value, bool for_writing);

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

// What the typed name leads to now, for a file to be written (platform::look_up_for_writing):
// made, cut or opened for writing by nothing. A blank name and one that holds a NUL byte lead
// nowhere, with the error that their opening gives.
platform::NameTarget look_up_for_writing(std::string_view name_as_typed);

// The identity of an open file, as a target of a name: the file, or nothing to compare.
platform::NameTarget target_of(const std::optional<platform::FileIdentity>& identity);

}  // namespace hkl
