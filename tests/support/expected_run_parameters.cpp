/*
 * Builds the expected text of the two run-parameter files from literal lines, each closed with CR
 * LF by crlf_lines, where an empty literal becomes an empty line. The values that vary are the
 * file name, the system letter and the rescale factor; the rest is fixed text, in which blanks at
 * a line's end count as well. The crystal-system options are kept in one function, which
 * expected_parameter_input calls for its last part.
 */
#include "expected_run_parameters.h"

#include "process_harness.h"

namespace test_support {

std::string crystal_system_options() {
  return crlf_lines({
      "     o - orthorhombic ",
      "     b - monoclinic (unique axis b)",
      "     c - monoclinic (unique axis c)",
      "     a - monoclinic (unique axis a)",
      "     t - tetragonal",
      "     r - trigonal (hexagonal axis settings assumed)",
      "     h - hexagonal",
      "     x - trigonal and hexagonal together",
      "     d - cubic",
  });
}

std::string expected_parameter_input(std::string_view name_as_typed, char letter) {
  // Four blanks follow the name as typed, whatever its length, so the line is not padded to a
  // fixed width.
  const std::string name_line = std::string(name_as_typed) + "    ";
  // Parentheses make this one copy of the letter; braces would make a string of two characters.
  const std::string letter_line(1, letter);
  const std::string rule(86, '-');
  return crlf_lines({
             "",
             "Below simply specify the input data file name and the crystal system of the data.",
             "",
             "",
             "INPUT DATA FILE:",
             name_line,
             "",
             "CRYSTAL SYSTEM:",
             letter_line,
             "",
             rule,
             "",
             " The possible crystal system options which can be used above are:",
             "",
         }) +
         crystal_system_options();
}

std::string expected_advanced(std::string_view rescale_factor_columns) {
  // The factor has to arrive already padded to 8 characters: with the 8 blanks added here the
  // remark starts in column 17, as it does after 40, 500000 and 2.
  const std::string factor_line =
      std::string(rescale_factor_columns) + "        (rescale errors, for explanation see +)";
  // 22 dashes, the length of the heading MODIFY INPUT DATA FILE.
  const std::string short_rule(22, '-');
  const std::string middle_rule(56, '-');
  const std::string long_rule(86, '-');
  return crlf_lines({
      "",
      "The parameters below can be used to affect the execution time of the program (with a",
      "corresponding effect on the accuracy of the calculated numbers) and to modify the",
      "errors of the powder data file, which filename is specified in parameter_input.asc",
      "",
      "MODIFY INPUT DATA FILE",
      short_rule,
      factor_line,
      " ",
      " ",
      "ADJUST EXECUTION SPEED AND ACCURACY OF CALCULATED NUMBERS",
      middle_rule,
      "40              (correlation-cutoff value, for explanation see *)",
      "500000          (max Monte Carlo iterations, for explanation see **)",
      "2               (tolerance, for explanation see **)",
      "",
      "",
      long_rule,
      "",
      "Short explanations:",
      "",
      "",
      "+     multiply the standard deviations of the powder data file by this number",
      "      (i.e. the square root of the diagonal elements of the correlation matrix)",
      "",
      "",
      "*     the correlation-cutoff value is a threshold value. This number must be between",
      "      0 and 100 and represents a percentage. If the correlation between two intensities",
      "      is less than this number then the program treats such intentities as uncorrelated.",
      "",
      "",
      "**    When correlation is present between peaks the Monte Carlo integration technique is",
      "      executed. max-Monte-Carlo-iterations is the maximum number of Monte Carlo iterations",
      "      executed to bring the accuracy below the tolerance parameter. Like the correlation-",
      "      cutoff parameter the tolerance represents a percentage value.",
  });
}

}  // namespace test_support
