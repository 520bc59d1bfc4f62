#pragma once
// What hklextract writes into its two run-parameter files, and the crystal-system options that
// its console menu shows too, written out once for the output tests and the end-to-end runs.

#include <string>
#include <string_view>

namespace test_support {

// The nine crystal-system option lines, each with CR LF, as the console menu and the end of
// parameter_input.asc list them.
std::string crystal_system_options();

// parameter_input.asc for the reflection file name as typed and the crystal-system letter.
std::string expected_parameter_input(std::string_view name_as_typed, char letter);

// advanced.asc with the rescale factor as it stands in columns 1 to 8.
std::string expected_advanced(std::string_view rescale_factor_columns);

}  // namespace test_support
