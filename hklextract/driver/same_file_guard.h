#pragma once
// The files a run writes never replace the files it reads or each other. One rule, asked of the
// files themselves, never of their names: every file the run writes is opened without being cut
// (made when missing), and before anything of it is cut or written it is compared, by the
// system's identity of an open file, with every file the run holds open or has written. When
// two are one file, the run ends with a report, and a file made only by the opening is removed
// again, so that nothing is made, changed or cut. So it holds through any spelling, link, bind
// mount or case rule of the file system.

#include <optional>
#include <string_view>

#include "io/output_file.h"
#include "platform/files.h"

namespace hkl {

using FileIdentity = std::optional<platform::FileIdentity>;

// Before the reflection file is opened to be written: when it exists and is the TOPAS output
// file, opened only to be compared, writes the report and gives true. So a TOPAS output that
// may not be written is refused as itself, not as a file that cannot be opened.
bool refuse_topas_file_as_reflection_file(const FileIdentity& topas,
                                          std::string_view reflection_name_as_typed);

// Once the TOPAS output file and the reflection file are open and before either is read or
// written: compares the reflection file with the TOPAS output file and with the run-parameter
// files of the folder that exist (opened only to be compared), and these with the TOPAS output
// file and with each other. Writes the report, closes the reflection file (removing it when the
// opening made it) and gives true when two are one file.
bool refuse_files_that_replace_each_other(const FileIdentity& topas, OutputFile& reflection_file,
                                          std::string_view reflection_name_as_typed);

// A run-parameter file just opened for writing, compared again: with the TOPAS output file,
// the reflection file and, for advanced.asc, parameter_input.asc opened before it
// (`parameter_input`; null for parameter_input.asc itself). Writes the report, closes the file
// (removing it when the opening made it) and gives true when it is one of them.
bool refuse_run_parameter_file(OutputFile& file, const FileIdentity& topas,
                               const FileIdentity& reflection, const OutputFile* parameter_input);

}  // namespace hkl
