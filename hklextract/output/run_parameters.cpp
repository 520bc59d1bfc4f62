#include "run_parameters.h"

#include <string>

#include <fmt/format.h>

#include "crystal_systems.h"
#include "io/file_access.h"
#include "platform/text_encoding.h"
#include "record_writer.h"

namespace hkl {
namespace {

// Up to the menu's options; the name (four blanks after it) and the letter go in at the {}.
constexpr std::string_view kParameterInput = R"(
Below simply specify the input data file name and the crystal system of the data.


INPUT DATA FILE:
{}    

CRYSTAL SYSTEM:
{}

--------------------------------------------------------------------------------------

 The possible crystal system options which can be used above are:

)";

// Values in columns 1 to 16, comments from 17; lines 9 and 10 hold one blank each.
constexpr std::string_view kAdvanced = R"(
The parameters below can be used to affect the execution time of the program (with a
corresponding effect on the accuracy of the calculated numbers) and to modify the
errors of the powder data file, which filename is specified in parameter_input.asc

MODIFY INPUT DATA FILE
----------------------
{}        (rescale errors, for explanation see +)
 
 
ADJUST EXECUTION SPEED AND ACCURACY OF CALCULATED NUMBERS
--------------------------------------------------------
{:<16}(correlation-cutoff value, for explanation see *)
500000          (max Monte Carlo iterations, for explanation see **)
2               (tolerance, for explanation see **)


--------------------------------------------------------------------------------------

Short explanations:


+     multiply the standard deviations of the powder data file by this number
      (i.e. the square root of the diagonal elements of the correlation matrix)


*     the correlation-cutoff value is a threshold value. This number must be between
      0 and 100 and represents a percentage. If the correlation between two intensities
      is less than this number then the program treats such intentities as uncorrelated.


**    When correlation is present between peaks the Monte Carlo integration technique is
      executed. max-Monte-Carlo-iterations is the maximum number of Monte Carlo iterations
      executed to bring the accuracy below the tolerance parameter. Like the correlation-
      cutoff parameter the tolerance represents a percentage value.
)";

// Made whole before anything is cut, so that memory that runs out leaves the file as it was;
// the line ends go in before the values, which may hold a line feed.
template <typename... Values>
std::string render(std::string_view text, const Values&... values) {
  std::string with_line_ends;
  append_lines(with_line_ends, text);
  return fmt::format(fmt::runtime(with_line_ends), values...);
}

}  // namespace

std::optional<IoFailure> open_run_parameter_file(OutputFile& file, std::string_view name) {
  return open_output_file(file, name, kRunParameterChannel, OutputBuffering::kNone);
}

bool write_parameter_input(OutputFile& file, std::string_view reflection_name_as_typed,
                           char crystal_letter, bool& name_in_utf8) {
  // The downstream program opens names through the ANSI code page.
  std::string name_in_code_page;
  name_in_utf8 = !platform::ansi_from_utf8(reflection_name_as_typed, name_in_code_page);
  std::string contents =
      render(kParameterInput, name_in_utf8 ? reflection_name_as_typed : name_in_code_page,
             crystal_letter);
  append_crystal_system_lines(contents);
  return write_bytes(file, contents);
}

bool write_advanced(OutputFile& file, double goodness_of_fit) {
  std::string factor;
  append_fixed(factor, rescale_factor(goodness_of_fit), 8, 4);
  return write_bytes(file, render(kAdvanced, factor, kCorrelationCutoff));
}

double rescale_factor(double goodness_of_fit) {
  // 0.9 as single precision holds it (0.89999997615814208984375): with the double 0.9 a
  // goodness of fit of 1.0000555667 would show 0.9001 instead of 0.9000.
  return goodness_of_fit * static_cast<double>(0.9f);
}

}  // namespace hkl
