#pragma once
// The files a run writes never replace the files it reads or each other: when the reflection
// file would be the TOPAS output file or a run-parameter file, or a run-parameter file is the
// TOPAS output file, the reflection file or the other run-parameter file, the run is refused
// before anything is written.

#include <string_view>

namespace hkl {

// Writes the report and gives true when the files named as typed would replace one another;
// called once the TOPAS output file is open and before the reflection file is opened.
bool refuse_files_that_replace_each_other(std::string_view topas_name_as_typed,
                                          std::string_view reflection_name_as_typed);

}  // namespace hkl
