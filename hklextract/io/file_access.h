#pragma once
// How typed file names become paths, labels and open files, and what a failed opening reports.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "io_error.h"
#include "output_file.h"
#include "platform/files.h"

namespace hkl {

// The typed name without its leading and trailing blanks, as used for opening.
std::string_view name_for_opening(std::string_view name_as_typed);

// The full path that reports show (platform::full_path); empty for a blank name.
std::string full_path_label(std::string_view name_as_typed);

// Why the name used for opening could not be opened, from the errno of the opening: 29 (not
// found, a folder in the path missing or no folder, a blank name), 43 (a name the file system
// refuses), 9 (no right, a directory, any other refusal).
IoError open_failure_code(std::string_view open_path, int errno_value);

// The report of a failed opening of the name at `channel`: the code of `errno_value` (ENOMEM: a
// failed read, or write, of the file), or 43 for a name that holds a NUL byte, shown up to it.
IoFailure opening_failure(std::string_view name_as_typed, int errno_value, bool for_writing,
                          int channel);

// Both openers refuse a name with a NUL byte (43) and a directory (9).

// An existing regular file opened for reading in binary mode; a pipe or a device is refused with
// code 9 before it is read.
[[nodiscard]] std::optional<IoFailure> open_input_file(std::string_view name_as_typed, int channel,
                                                       std::FILE*& stream);

// The named file opened for writing as OutputFile describes (made if missing, noted in
// file.created), without waiting: a named pipe that no program reads is refused with code 9.
[[nodiscard]] std::optional<IoFailure> open_output_file(
    OutputFile& file, std::string_view name_as_typed, int channel,
    OutputBuffering buffering = OutputBuffering::kLargeBlocks);

// Where the typed name leads now, for a file to be written (platform::look_up_for_writing). A
// blank name and one with a NUL byte lead nowhere, with the error of their opening.
platform::NameTarget look_up_for_writing(std::string_view name_as_typed);

// The identity of an open file as a target of a name: the file, or nothing to compare.
platform::NameTarget target_of(const std::optional<platform::FileIdentity>& identity);

}  // namespace hkl
