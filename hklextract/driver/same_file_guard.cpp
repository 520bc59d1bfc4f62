#include "same_file_guard.h"

#include "error_heading.h"
#include "io/file_access.h"
#include "output/free_form.h"
#include "output/run_parameters.h"

namespace hkl {
namespace {

// parameter_input.asc first: when both are in the way, the report is given for it.
constexpr std::string_view kRunParameterNames[] = {kParameterInputName, kAdvancedName};

constexpr std::string_view kGiveAnotherName = "give it another name and run this program again.";

// Writing the records would replace the refinement's output.
void report_reflection_file_is_topas_file(std::string_view reflection_name) {
  write_error_heading();
  write_free_form({"The HKL file is the TOPAS file itself: ", reflection_name});
  write_free_form({kGiveAnotherName});
}

// The run-parameter file written after the records would replace them.
void report_reflection_file_is_run_parameter_file(std::string_view reflection_name) {
  write_error_heading();
  write_free_form({"The HKL file is a run-parameter file of this program: ", reflection_name});
  write_free_form({kGiveAnotherName});
}

// A link the user made in the folder: writing through it would replace the refinement's output
// or the records, and only the user can tell which name should go.
void report_run_parameter_file_in_the_way(std::string_view run_parameter_name) {
  write_error_heading();
  write_free_form(
      {run_parameter_name, " in this folder is the TOPAS file or the HKL file itself;"});
  write_free_form({"remove it or run this program in another folder."});
}

// The downstream program would find advanced.asc where it looks for parameter_input.asc.
void report_run_parameter_files_are_one_file() {
  write_error_heading();
  write_free_form({kParameterInputName, " and ", kAdvancedName, " in this folder are one file;"});
  write_free_form({"remove one of them or run this program in another folder."});
}

}  // namespace

bool refuse_files_that_replace_each_other(std::string_view topas_name_as_typed,
                                          std::string_view reflection_name_as_typed) {
  if (name_the_same_file(topas_name_as_typed, reflection_name_as_typed)) {
    report_reflection_file_is_topas_file(reflection_name_as_typed);
    return true;
  }
  for (const std::string_view name : kRunParameterNames) {
    if (name_leads_to_entry(reflection_name_as_typed, name)) {
      report_reflection_file_is_run_parameter_file(reflection_name_as_typed);
      return true;
    }
  }
  // A run-parameter file in the folder that is another name of the file: a link to the TOPAS
  // output file, or to the reflection file, made or to be made through the link.
  for (const std::string_view name : kRunParameterNames) {
    if (name_the_same_file(name, topas_name_as_typed) ||
        name_the_same_file(name, reflection_name_as_typed)) {
      report_run_parameter_file_in_the_way(name);
      return true;
    }
  }
  if (name_the_same_file(kParameterInputName, kAdvancedName)) {
    report_run_parameter_files_are_one_file();
    return true;
  }
  return false;
}

}  // namespace hkl
