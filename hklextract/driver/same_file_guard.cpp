#include "same_file_guard.h"

#include "error_heading.h"
#include "io/file_access.h"
#include "io/output_file.h"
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

bool same(const FileIdentity& first, const FileIdentity& second) {
  return first && second && *first == *second;
}

// The report of a run-parameter file that is another file of the run, or none; parameter_input.asc
// first, so that when both are in the way the report names it.
bool refuse_run_parameter_files(const FileIdentity& topas, const FileIdentity& reflection,
                                const FileIdentity (&run_parameters)[2]) {
  for (std::size_t i = 0; i < 2; ++i) {
    if (same(run_parameters[i], topas) || same(run_parameters[i], reflection)) {
      report_run_parameter_file_in_the_way(kRunParameterNames[i]);
      return true;
    }
  }
  if (same(run_parameters[0], run_parameters[1])) {
    report_run_parameter_files_are_one_file();
    return true;
  }
  return false;
}

}  // namespace

bool refuse_topas_file_as_reflection_file(const FileIdentity& topas,
                                          std::string_view reflection_name_as_typed) {
  if (!same(identity_of_existing(reflection_name_as_typed), topas)) return false;
  report_reflection_file_is_topas_file(reflection_name_as_typed);
  return true;
}

bool refuse_files_that_replace_each_other(const FileIdentity& topas, OutputFile& reflection_file,
                                          std::string_view reflection_name_as_typed) {
  const FileIdentity reflection = identity_of(reflection_file);
  // Asked once the reflection file is open: a reflection file just made under a run-parameter
  // file's name, in whatever spelling or case, is then that run-parameter file.
  const FileIdentity run_parameters[] = {identity_of_existing(kParameterInputName),
                                         identity_of_existing(kAdvancedName)};
  bool refused = true;
  if (same(reflection, topas)) {
    report_reflection_file_is_topas_file(reflection_name_as_typed);
  } else if (same(reflection, run_parameters[0]) || same(reflection, run_parameters[1])) {
    report_reflection_file_is_run_parameter_file(reflection_name_as_typed);
  } else {
    refused = refuse_run_parameter_files(topas, reflection, run_parameters);
  }
  if (refused) close_unwritten(reflection_file);
  return refused;
}

bool refuse_run_parameter_file(OutputFile& file, const FileIdentity& topas,
                               const FileIdentity& reflection, const OutputFile* parameter_input) {
  const FileIdentity run_parameters[] = {
      parameter_input == nullptr ? identity_of(file) : identity_of(*parameter_input),
      parameter_input == nullptr ? FileIdentity{} : identity_of(file)};
  if (!refuse_run_parameter_files(topas, reflection, run_parameters)) return false;
  close_unwritten(file);
  return true;
}

}  // namespace hkl
