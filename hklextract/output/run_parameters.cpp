#include "run_parameters.h"

#include <string>

#include "crystal_systems.h"
#include "io/file_access.h"
#include "platform/text_encoding.h"
#include "record_writer.h"

namespace hkl {
namespace {

// Rules of hyphens that separate the parts of both files.
constexpr std::string_view kHyphens =
    "--------------------------------------------------------------------------------------";
static_assert(kHyphens.size() == 86);
constexpr LayoutItem hyphen_rule(std::size_t length) { return literal(kHyphens.substr(0, length)); }

// The cutoff's comment from column 17, after the value in columns 1 to 16.
constexpr std::string_view kCutoffComment =
    "                (correlation-cutoff value, for explanation see *)";
static_assert(kCorrelationCutoff.size() < 16 && kCutoffComment.find_first_not_of(' ') == 16);

constexpr LayoutItem option_line(std::size_t i) { return literal(crystal_system_line(i)); }

// One console line, however long the name: the name is not broken over lines.
constexpr LayoutItem kNameNotInCodePage[] = {
    literal(" Warning: "), text_item(),
    literal(" is written to parameter_input.asc in UTF-8; the downstream program may not open"
            " it. A name in the system's code page will do."),
};

// One line per row; every line but the last is ended by the record break after it. Two values:
// the name as typed and the crystal-system letter.
constexpr LayoutItem kParameterInput[] = {
    record_break(),
    literal("Below simply specify the input data file name and the crystal system of the data."), record_break(),
    record_break(),
    record_break(),
    literal("INPUT DATA FILE:"), record_break(),
    text_item(), literal("    "), record_break(),
    record_break(),
    literal("CRYSTAL SYSTEM:"), record_break(),
    text_item(), record_break(),
    record_break(),
    hyphen_rule(86), record_break(),
    record_break(),
    literal(" The possible crystal system options which can be used above are:"), record_break(),
    record_break(),
    option_line(0), record_break(),
    option_line(1), record_break(),
    option_line(2), record_break(),
    option_line(3), record_break(),
    option_line(4), record_break(),
    option_line(5), record_break(),
    option_line(6), record_break(),
    option_line(7), record_break(),
    option_line(8),
};

// The values in columns 1 to 16, their comments from column 17. One value: the rescale factor.
constexpr LayoutItem kAdvanced[] = {
    record_break(),
    literal("The parameters below can be used to affect the execution time of the program (with a"), record_break(),
    literal("corresponding effect on the accuracy of the calculated numbers) and to modify the"), record_break(),
    literal("errors of the powder data file, which filename is specified in parameter_input.asc"), record_break(),
    record_break(),
    literal("MODIFY INPUT DATA FILE"), record_break(),
    hyphen_rule(22), record_break(),
    fixed_item(8, 4), literal("        (rescale errors, for explanation see +)"), record_break(),
    literal(" "), record_break(),
    literal(" "), record_break(),
    literal("ADJUST EXECUTION SPEED AND ACCURACY OF CALCULATED NUMBERS"), record_break(),
    hyphen_rule(56), record_break(),
    literal(kCorrelationCutoff), literal(kCutoffComment.substr(kCorrelationCutoff.size())),
    record_break(),
    literal("500000          (max Monte Carlo iterations, for explanation see **)"), record_break(),
    literal("2               (tolerance, for explanation see **)"), record_break(),
    record_break(),
    record_break(),
    hyphen_rule(86), record_break(),
    record_break(),
    literal("Short explanations:"), record_break(),
    record_break(),
    record_break(),
    literal("+     multiply the standard deviations of the powder data file by this number"), record_break(),
    literal("      (i.e. the square root of the diagonal elements of the correlation matrix)"), record_break(),
    record_break(),
    record_break(),
    literal("*     the correlation-cutoff value is a threshold value. This number must be between"), record_break(),
    literal("      0 and 100 and represents a percentage. If the correlation between two intensities"), record_break(),
    literal("      is less than this number then the program treats such intentities as uncorrelated."), record_break(),
    record_break(),
    record_break(),
    literal("**    When correlation is present between peaks the Monte Carlo integration technique is"), record_break(),
    literal("      executed. max-Monte-Carlo-iterations is the maximum number of Monte Carlo iterations"), record_break(),
    literal("      executed to bring the accuracy below the tolerance parameter. Like the correlation-"), record_break(),
    literal("      cutoff parameter the tolerance represents a percentage value."),
};

// The file is rendered whole before anything of it is cut and reaches it in one write: memory
// that runs out leaves it as it was.
void write_run_parameter_file(OutputFile& file, std::span<const LayoutItem> layout,
                              std::span<const FormatValue> values) {
  const std::string contents = render_formatted(layout, values);
  write_bytes(file, contents);
}

}  // namespace

void open_run_parameter_file(OutputFile& file, std::string_view name) {
  open_output_file_or_report(file, name, kRunParameterChannel, OutputBuffering::kNone);
}

void write_parameter_input(OutputFile& file, std::string_view reflection_name_as_typed,
                           char crystal_letter) {
  // The downstream program is a Windows program that opens names through the ANSI code page.
  std::string name_in_code_page;
  const bool spelled = platform::ansi_from_utf8(reflection_name_as_typed, name_in_code_page);
  const std::string_view name = spelled ? name_in_code_page : reflection_name_as_typed;
  const FormatValue values[] = {name, std::string_view(&crystal_letter, 1)};
  write_run_parameter_file(file, kParameterInput, values);
  if (!spelled) {
    const FormatValue typed[] = {reflection_name_as_typed};
    write_formatted(console_output(), kNameNotInCodePage, typed);
  }
}

void write_advanced(OutputFile& file, double goodness_of_fit) {
  const FormatValue values[] = {rescale_factor(goodness_of_fit)};
  write_run_parameter_file(file, kAdvanced, values);
}

double rescale_factor(double goodness_of_fit) {
  // 0.9 is taken as single precision holds it (0.89999997615814208984375), as the factor has
  // always been computed: with the double 0.9 a goodness of fit of 1.0000555667 would show
  // 0.9001 instead of 0.9000.
  return goodness_of_fit * static_cast<double>(0.9f);
}

}  // namespace hkl
