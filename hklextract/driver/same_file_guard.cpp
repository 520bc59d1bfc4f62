/*
 * Decides, by comparing where names and open files lead, whether a file to be written is one the
 * run reads or also writes. The checks follow the run: the looked-up names before the reflection
 * file is opened, that file once open, then each run-parameter file after its opening. Each later
 * check covers what may have changed since the one before. The functions only return a Refusal;
 * reporting it and ending the run is the caller's part.
 */
#include "same_file_guard.h"

#include "io/file_access.h"
#include "output/run_parameters.h"

namespace hkl {
namespace {

// parameter_input.asc first: when both are in the way, the report names it.
constexpr std::string_view kRunParameterNames[] = {kParameterInputName, kAdvancedName};
// Indexed like kRunParameterNames and RunParameterTargets: 0 is parameter_input.asc, 1 is
// advanced.asc. The three orders must change together, or a refusal names the wrong file.
constexpr Refusal kInTheWay[] = {Refusal::kParameterInputInTheWay, Refusal::kAdvancedInTheWay};

Refusal refusal_of_run_parameter_files(const NameTarget& topas, const NameTarget& reflection,
                                       const RunParameterTargets& run_parameters) {
  for (std::size_t i = 0; i < 2; ++i) {
    if (platform::one_target(run_parameters[i], topas) ||
        platform::one_target(run_parameters[i], reflection)) {
      return kInTheWay[i];
    }
  }
  if (platform::one_target(run_parameters[0], run_parameters[1])) {
    return Refusal::kRunParameterFilesAreOneFile;
  }
  return Refusal::kNone;
}

}  // namespace

Refusal refusal_of_reflection_name(const NameTarget& topas, const NameTarget& reflection) {
  return platform::one_target(reflection, topas) ? Refusal::kReflectionFileIsTopasFile
                                                 : Refusal::kNone;
}

Refusal refusal_of_names(const NameTarget& topas, const NameTarget& reflection,
                         const RunParameterTargets& run_parameters) {
  // Whichever of the two names is the link, existing or not.
  if (platform::one_target(reflection, run_parameters[0]) ||
      platform::one_target(reflection, run_parameters[1])) {
    return Refusal::kReflectionFileIsRunParameterFile;
  }
  return refusal_of_run_parameter_files(topas, reflection, run_parameters);
}

Refusal refusal_of_opened_reflection_file(const NameTarget& topas, const OutputFile& reflection_file,
                                          const NameTarget& reflection_looked_up,
                                          const RunParameterTargets& run_parameters) {
  const NameTarget opened = target_of(reflection_file.stream);
  if (opened.kind != NameTarget::Kind::kFile) return Refusal::kNone;
  // An existing file that is still the one looked up was already compared by
  // refusal_of_reflection_name and refusal_of_names, so only a new or exchanged file goes on.
  if (!reflection_file.created && platform::one_target(opened, reflection_looked_up)) {
    return Refusal::kNone;
  }
  if (!reflection_file.created && platform::one_target(opened, topas)) {
    return Refusal::kReflectionFileIsTopasFile;
  }
  // A file the opening made is new: only a run-parameter name that led to no file at the look may
  // lead to it now, through a case rule of the folder.
  for (std::size_t i = 0; i < 2; ++i) {
    // A name that already led somewhere at the first look cannot mean a file created since, so it
    // is skipped; a kMissing one is looked up again.
    if (reflection_file.created && run_parameters[i].kind != NameTarget::Kind::kMissing) continue;
    if (platform::one_target(opened, look_up_for_writing(kRunParameterNames[i]))) {
      return Refusal::kReflectionFileIsRunParameterFile;
    }
  }
  return Refusal::kNone;
}

Refusal refusal_of_run_parameter_file(const OutputFile& file, const NameTarget& topas,
                                      const NameTarget& reflection,
                                      const OutputFile* parameter_input) {
  // A file this opening created cannot be one that was already open, so there is nothing to
  // compare.
  if (file.created) return Refusal::kNone;
  const NameTarget opened = target_of(file.stream);
  // Slot 0 is parameter_input.asc, slot 1 advanced.asc. While the first is being checked, slot 1
  // stays a default NameTarget, which has to match nothing; for the second, slot 0 comes from the
  // stream still open, not from its name.
  const RunParameterTargets run_parameters = {
      parameter_input == nullptr ? opened : target_of(parameter_input->stream),
      parameter_input == nullptr ? NameTarget{} : opened};
  return refusal_of_run_parameter_files(topas, reflection, run_parameters);
}

}  // namespace hkl
