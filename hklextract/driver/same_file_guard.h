#pragma once
// The files a run writes never replace the files it reads or each other: asked of where the names
// lead (links followed, also to no file yet) and of the open files, never of the names' text.
// Nothing is removed: a file its opening made stays, empty.

#include <array>

#include "io/output_file.h"
#include "platform/files.h"

namespace hkl {

using platform::NameTarget;

// Where parameter_input.asc and advanced.asc lead, in that order.
using RunParameterTargets = std::array<NameTarget, 2>;

enum class Refusal {
  kNone,
  kReflectionFileIsTopasFile,
  kReflectionFileIsRunParameterFile,
  kParameterInputInTheWay,  // it is the TOPAS file or the reflection file
  kAdvancedInTheWay,
  kRunParameterFilesAreOneFile,
};

// The TOPAS file first: a TOPAS output that may not be written is refused as itself.
Refusal refusal_of_reflection_name(const NameTarget& topas, const NameTarget& reflection);
Refusal refusal_of_names(const NameTarget& topas, const NameTarget& reflection,
                         const RunParameterTargets& run_parameters);

// Made by the opening or put in its place meanwhile: against the names looked up again.
Refusal refusal_of_opened_reflection_file(const NameTarget& topas, const OutputFile& reflection_file,
                                          const NameTarget& reflection_looked_up,
                                          const RunParameterTargets& run_parameters);

// For advanced.asc also against parameter_input.asc (null for parameter_input.asc itself).
Refusal refusal_of_run_parameter_file(const OutputFile& file, const NameTarget& topas,
                                      const NameTarget& reflection,
                                      const OutputFile* parameter_input);

}  // namespace hkl
