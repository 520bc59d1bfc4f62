#pragma once
// The files a run writes never replace the files it reads or each other. One rule, asked of
// what the names lead to and of the open files, never of the text of the names: before the
// reflection file is opened, made or cut, the run looks up where each name of a file it writes
// leads (platform::look_up_for_writing: links followed, also those to a file not there yet) and
// compares those targets with the TOPAS output file and with each other; a file is one with
// another when the system's numbers say so or, where the file system may number files itself,
// its state and contents do (platform::one_file). What only the opened reflection file can
// tell (a new file that a run-parameter name in another case leads to, on a file system whose
// folding of case the run cannot know) is asked of it once it is open, and each run-parameter
// file is compared again as it is opened to be written. When two are one file, the run ends
// with a report and status 1. Nothing is ever removed: a file made by the opening is left, empty.

#include <string_view>

#include "io/output_file.h"
#include "platform/files.h"

namespace hkl {

using platform::NameTarget;

// Where parameter_input.asc and advanced.asc of the working folder lead, in that order.
struct RunParameterTargets {
  NameTarget parameter_input;
  NameTarget advanced;
};

// Before anything else of the reflection file: when its name leads to the TOPAS output file,
// writes the report and gives true. So a TOPAS output that may not be written is refused as
// itself, not as a file that cannot be opened.
bool refuse_topas_file_as_reflection_file(const NameTarget& topas, const NameTarget& reflection,
                                          std::string_view reflection_name_as_typed);

// Before the reflection file is opened: the reflection file compared with the run-parameter
// files, and these with the TOPAS output file and with each other. Writes the report and gives
// true when two are one file.
bool refuse_files_that_replace_each_other(const NameTarget& topas, const NameTarget& reflection,
                                          const RunParameterTargets& run_parameters,
                                          std::string_view reflection_name_as_typed);

// The reflection file just opened, when it is not the file its name led to before (made by the
// opening, or put in its place meanwhile): compared with the TOPAS output file and with the
// run-parameter names looked up again. Writes the report, closes the file (a file the opening
// made stays, empty) and gives true when it is one of them.
bool refuse_opened_reflection_file(const NameTarget& topas, OutputFile& reflection_file,
                                   const NameTarget& reflection_looked_up,
                                   const RunParameterTargets& run_parameters,
                                   std::string_view reflection_name_as_typed);

// A run-parameter file just opened for writing, compared again: with the TOPAS output file,
// the reflection file and, for advanced.asc, parameter_input.asc opened before it
// (`parameter_input`; null for parameter_input.asc itself). A file that the opening made is new
// and none of them. Writes the report, closes the file and gives true when it is one of them.
bool refuse_run_parameter_file(OutputFile& file, const NameTarget& topas,
                               const NameTarget& reflection, const OutputFile* parameter_input);

}  // namespace hkl
