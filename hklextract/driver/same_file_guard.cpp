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

// The report of a run-parameter file that is another file of the run, or none; parameter_input.asc
// first, so that when both are in the way the report names it.
bool refuse_run_parameter_files(const NameTarget& topas, const NameTarget& reflection,
                                const NameTarget (&run_parameters)[2]) {
  for (std::size_t i = 0; i < 2; ++i) {
    if (platform::one_target(run_parameters[i], topas) ||
        platform::one_target(run_parameters[i], reflection)) {
      report_run_parameter_file_in_the_way(kRunParameterNames[i]);
      return true;
    }
  }
  if (platform::one_target(run_parameters[0], run_parameters[1])) {
    report_run_parameter_files_are_one_file();
    return true;
  }
  return false;
}

}  // namespace

bool refuse_topas_file_as_reflection_file(const NameTarget& topas, const NameTarget& reflection,
                                          std::string_view reflection_name_as_typed) {
  if (!platform::one_target(reflection, topas)) return false;
  report_reflection_file_is_topas_file(reflection_name_as_typed);
  return true;
}

bool refuse_files_that_replace_each_other(const NameTarget& topas, const NameTarget& reflection,
                                          const RunParameterTargets& run_parameters,
                                          std::string_view reflection_name_as_typed) {
  const NameTarget targets[] = {run_parameters.parameter_input, run_parameters.advanced};
  // A reflection file named as a run-parameter file, in whatever spelling or through whatever
  // link, existing or not, is reported as such; whichever of the two names is the link.
  if (platform::one_target(reflection, targets[0]) || platform::one_target(reflection, targets[1])) {
    report_reflection_file_is_run_parameter_file(reflection_name_as_typed);
    return true;
  }
  return refuse_run_parameter_files(topas, reflection, targets);
}

bool refuse_opened_reflection_file(const NameTarget& topas, OutputFile& reflection_file,
                                   const NameTarget& reflection_looked_up,
                                   const RunParameterTargets& run_parameters,
                                   std::string_view reflection_name_as_typed) {
  const NameTarget opened = target_of(identity_of(reflection_file));
  if (opened.kind != NameTarget::Kind::kFile) return false;
  if (!reflection_file.created && platform::one_target(opened, reflection_looked_up)) return false;
  // A file made by the opening is new: no file that was there at the look. Only a run-parameter
  // name that led to no file then may lead to it now, through a case rule of the folder.
  const NameTarget looked_up[] = {run_parameters.parameter_input, run_parameters.advanced};
  bool refused = false;
  if (!reflection_file.created && platform::one_target(opened, topas)) {
    report_reflection_file_is_topas_file(reflection_name_as_typed);
    refused = true;
  }
  for (std::size_t i = 0; i < 2 && !refused; ++i) {
    if (reflection_file.created && looked_up[i].kind != NameTarget::Kind::kMissing) continue;
    if (platform::one_target(opened, look_up_for_writing(kRunParameterNames[i]))) {
      report_reflection_file_is_run_parameter_file(reflection_name_as_typed);
      refused = true;
    }
  }
  if (refused) close_unwritten(reflection_file);
  return refused;
}

bool refuse_run_parameter_file(OutputFile& file, const NameTarget& topas,
                               const NameTarget& reflection, const OutputFile* parameter_input) {
  if (file.created) return false;
  const NameTarget opened = target_of(identity_of(file));
  const NameTarget run_parameters[] = {
      parameter_input == nullptr ? opened : target_of(identity_of(*parameter_input)),
      parameter_input == nullptr ? NameTarget{} : opened};
  if (!refuse_run_parameter_files(topas, reflection, run_parameters)) return false;
  close_unwritten(file);
  return true;
}

}  // namespace hkl
