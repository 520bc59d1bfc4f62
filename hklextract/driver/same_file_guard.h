#pragma once
// The files a run writes never replace the files it reads or each other. One rule, asked of where
// the names lead and of the open files, never of the text of the names: before the reflection
// file is opened, made or cut, every name of a file to write is looked up
// (platform::look_up_for_writing: links followed, also those to no file yet) and compared with the
// TOPAS output file and the others; two are one file when the system's numbers say so or, where
// a file system may number files itself, their state and contents do (platform::one_file). What
// only the opened reflection file can tell (a new file that a run-parameter name in another case
// leads to) is asked of it once open, and each run-parameter file again as it is opened. A
// refused run ends with status 1; nothing is removed, and a file its opening made stays, empty.

#include "io/output_file.h"
#include "platform/files.h"

namespace hkl {

using platform::NameTarget;

// Where parameter_input.asc and advanced.asc of the working folder lead.
struct RunParameterTargets {
  NameTarget parameter_input;
  NameTarget advanced;
};

// Which two files of a run are one; kNone when no two are.
enum class Refusal {
  kNone,
  kReflectionFileIsTopasFile,
  kReflectionFileIsRunParameterFile,
  kParameterInputInTheWay,  // it is the TOPAS file or the reflection file
  kAdvancedInTheWay,
  kRunParameterFilesAreOneFile,
};

// Before the reflection file is opened; the TOPAS file first, so that a TOPAS output that may not
// be written is refused as itself, not as a file that cannot be opened.
Refusal refusal_of_reflection_name(const NameTarget& topas, const NameTarget& reflection);
Refusal refusal_of_names(const NameTarget& topas, const NameTarget& reflection,
                         const RunParameterTargets& run_parameters);

// The reflection file just opened, when it is not the file its name led to before (made by the
// opening, or put in its place meanwhile), against the TOPAS file and the run-parameter names
// looked up again.
Refusal refusal_of_opened_reflection_file(const NameTarget& topas, const OutputFile& reflection_file,
                                          const NameTarget& reflection_looked_up,
                                          const RunParameterTargets& run_parameters);

// A run-parameter file just opened, against the TOPAS file, the reflection file and, for
// advanced.asc, parameter_input.asc opened before it (null for parameter_input.asc itself).
Refusal refusal_of_run_parameter_file(const OutputFile& file, const NameTarget& topas,
                                      const NameTarget& reflection,
                                      const OutputFile* parameter_input);

}  // namespace hkl
