#pragma once
// How typed file names become paths, labels and open files, and what a failed opening reports.
// Both openers refuse a name with a NUL byte (43) and a directory (9).

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "io_error.h"
#include "output_file.h"
#include "platform/files.h"

namespace hkl {

std::string_view name_for_opening(std::string_view name_as_typed);

std::string full_path_label(std::string_view name_as_typed);

// From the errno of the opening: 29 (not found, a folder in the path missing, a blank name), 43
// (a name the file system refuses), 9 (no right, a directory, any other refusal).
IoError open_failure_code(std::string_view name_opened, int errno_value);

// ENOMEM is a failed read, or write, of the file; a name with a NUL is 43, shown up to it.
IoFailure opening_failure(std::string_view name_as_typed, int errno_value, bool for_writing,
                          int channel);

// A pipe or a device is refused with code 9 before it is read.
[[nodiscard]] std::optional<IoFailure> open_input_file(std::string_view name_as_typed, int channel,
                                                       std::FILE*& stream);

// None for a file written in one piece, which then needs no memory for a buffer.
enum class OutputBuffering { kLargeBlocks, kNone };

// Made if missing (file.created), not emptied, never waiting: a pipe with no reader is code 9.
[[nodiscard]] std::optional<IoFailure> open_output_file(
    OutputFile& file, std::string_view name_as_typed, int channel,
    OutputBuffering buffering = OutputBuffering::kLargeBlocks);

// For a file to be written; a blank name and one with a NUL lead nowhere.
platform::NameTarget look_up_for_writing(std::string_view name_as_typed);

// A file only for a regular file on disk, which a writing could replace.
platform::NameTarget target_of(std::FILE* stream);

}  // namespace hkl
