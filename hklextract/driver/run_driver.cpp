#include "run_driver.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "answer_reader.h"
#include "error_heading.h"
#include "extraction_store.h"
#include "missing_parts.h"
#include "same_file_guard.h"
#include "io/fatal_report.h"
#include "io/file_access.h"
#include "io/output_file.h"
#include "io/unit_being_read.h"
#include "output/crystal_systems.h"
#include "output/free_form.h"
#include "output/reflection_file.h"
#include "output/run_parameters.h"
#include "scan/displaced_gof.h"
#include "scan/field_reader.h"
#include "scan/matrix_reader.h"
#include "scan/reflection_parser.h"
#include "scan/topas_scanner.h"

namespace hkl {
namespace {

// Exit statuses of the ends without a fatal report. A missing keyword or an early end of the
// TOPAS output file is reported on the console and also ends with kRunIncomplete, so that a
// script sees that no reflection record was written.
constexpr int kRunComplete = 0;
constexpr int kRunIncomplete = 1;

constexpr std::string_view kTopasPrompt = " Give TOPAS filename (including extension): ";
constexpr std::string_view kReflectionPrompt =
    " Give HKL filename (including the .hkl extension): ";

constexpr std::string_view kListEndedEarly =
    "Warning: the TOPAS output file ended inside the reflection list,";
constexpr std::string_view kMatrixEndedEarly =
    "Warning: the TOPAS output file ended inside the correlation matrix,";
constexpr std::string_view kChangedWhileRead =
    "Warning: the TOPAS output file changed while it was read,";
constexpr std::string_view kNoRecordWritten = "so no reflection record was written.";
constexpr std::string_view kNoIntensityNameWarning =
    "Warning: no line with an INT name follows hkl_m_d_th2 in ";

constexpr std::string_view kRefusal = " Unrecognised codeword - please retype";

// How a pass over the TOPAS output file ended. kNoIntensityName: the reflection list keyword
// was found but no line with an INT name after it, as in the output of a refinement whose input
// was never named. kFileChanged: the file was written while the passes read it, so the list
// and the matrix may come from different contents. kFieldError: a field held no value.
enum class PassEnd {
  kComplete, kKeywordMissing, kEndOfFile, kNoIntensityName, kFileChanged, kFieldError
};

void write_blank_line() { write_free_form({" "}); }

// A prompt leaves the cursor on its line, so the answer is typed beside it.
void write_prompt(std::string_view prompt) { write_bytes(console_output(), prompt); }

// The lines that every missing-keyword report begins with. "keywork" is the report's
// established wording; it stays as users know it.
void report_missing_keyword(std::string_view keyword, std::string_view topas_name) {
  const std::string must_be_present =
      "Topas keywork, " + std::string(keyword) + ", must be present in ";
  write_error_heading();
  write_free_form({must_be_present, topas_name});
}

// The first gof that pass 1 passed over because other text stands before it, as TOPAS writes
// it on its fit statistics line; line 0 when there is none.
struct DisplacedGof {
  std::int64_t line_number = 0;
  std::string value;
};

// A bare or made-up gof line would end the next run with a syntax error or give advanced.asc
// a wrong esd scale, so the report points at the value TOPAS wrote, when there is one. The
// comma is one item with the name and the words after it get a line of their own, so that a
// long name pushes neither to the start of a line.
void report_displaced_gof(std::string_view topas_name, const DisplacedGof& displaced) {
  write_free_form({"The goodness of fit is on line " + std::to_string(displaced.line_number) +
                       " of ",
                   std::string(topas_name) + ","});
  write_free_form({"but not at the start of the line."});
  write_free_form({"Put \"gof " + displaced.value + "\" on a line of its own at the top of that file,"});
  write_free_form({"or begin a line of the TOPAS input with gof and run TOPAS again;"});
  write_free_form({"then run this program again."});
}

void report_missing_gof(std::string_view topas_name, const DisplacedGof& displaced,
                        const KeywordsSeen& seen) {
  report_missing_keyword(kGofKeyword, topas_name);
  write_free_form({"Insert at the top of ", topas_name, " file"});
  write_free_form({"on a line by itself the Topas keyword, gof,"});
  write_free_form({"with no spaces in front of this keyword, "});
  write_free_form({"and run this program again."});
  // In a file without a reflection list a gof moved to the start of a line cannot help: the
  // lines that say what the file is follow at once.
  if (displaced.line_number != 0 && seen.reflection_list) {
    report_displaced_gof(topas_name, displaced);
  }
  report_missing_parts(seen);
}

void warn_no_record_written(std::string_view where_it_ended) {
  write_free_form({where_it_ended});
  write_free_form({kNoRecordWritten});
}

// The commonest cause is TOPAS run on the original input instead of the named copy; the usual
// early-end warning would send the user looking for a truncated file.
void warn_no_intensity_name(std::string_view topas_name) {
  write_free_form({kNoIntensityNameWarning, topas_name});
  write_free_form({kNoRecordWritten});
  write_free_form({"Name the intensities with topas2brisal, run TOPAS on the named copy"});
  write_free_form({"and run this program again."});
}

// The full paths of the files the run writes, which a memory report names: found before the
// first of them is opened, with room for the longest set aside in the note of the unit in use,
// so that noting each as it is written needs no memory.
struct WrittenFileLabels {
  std::string reflection_file;
  std::string parameter_input;
  std::string advanced;
};

WrittenFileLabels labels_of_written_files(std::string_view reflection_name) {
  WrittenFileLabels labels{full_path_label(reflection_name), full_path_label(kParameterInputName),
                           full_path_label(kAdvancedName)};
  make_room_for_unit_labels(std::max(
      {labels.reflection_file.size(), labels.parameter_input.size(), labels.advanced.size()}));
  return labels;
}

// Pass 1, from the opening: the goodness of fit from the first gof line; without one, the
// first gof after other text and the keywords of the whole file, for the report.
PassEnd read_goodness_of_fit(TopasScanner& scanner, LineRecord& line, double& goodness_of_fit,
                             DisplacedGof& displaced, KeywordsSeen& seen, FieldError& error) {
  while (scanner.next_line(line)) {
    if (is_gof_line(line)) {
      return read_gof_value(line, goodness_of_fit, error) ? PassEnd::kComplete
                                                           : PassEnd::kFieldError;
    }
    note_keywords(line, seen);
    if (displaced.line_number != 0) continue;
    if (const std::string_view value = displaced_gof_value(line.view()); !value.empty()) {
      displaced = {line.number, std::string(value)};
    }
  }
  return PassEnd::kKeywordMissing;
}

// The lines up to the reflection list keyword, noting a Pawley phase on the way for the report
// of a file without the list.
bool find_reflection_list(TopasScanner& scanner, LineRecord& line, KeywordsSeen& seen) {
  while (scanner.next_line(line)) {
    if (has_reflection_list_keyword(line)) {
      seen.reflection_list = true;
      return true;
    }
    seen.pawley_phase = seen.pawley_phase || has_pawley_phase_keyword(line);
  }
  return false;
}

// Pass 2: one entry per line of the reflection list, which ends at the first line without
// "INT" after it; every reflection then gets a band of zeros for pass 3 to fill.
PassEnd read_reflection_list(TopasScanner& scanner, ExtractionStore& store, FieldError& error) {
  LineRecord& line = store.line;
  scanner.start_pass();
  if (!find_reflection_list(scanner, line, store.keywords_seen)) return PassEnd::kKeywordMissing;
  if (!find_line(scanner, line, is_intensity_line)) return PassEnd::kNoIntensityName;
  do {
    ReflectionEntry& entry = store.reflections.emplace_back();
    if (!parse_reflection_line(line, entry, error)) return PassEnd::kFieldError;
    apply_esd_cap(entry);
    if (!scanner.next_line(line)) return PassEnd::kEndOfFile;
  } while (is_intensity_line(line));
  store.bands.assign(store.reflections.size(), CorrelationBand{});
  return PassEnd::kComplete;
}

// Pass 3: the INT rows of the correlation matrix, row s giving the band of reflection s.
PassEnd read_correlation_matrix(TopasScanner& scanner, ExtractionStore& store,
                                FieldError& error) {
  scanner.start_pass();
  if (!find_line(scanner, store.line, has_matrix_keyword)) return PassEnd::kKeywordMissing;
  switch (read_matrix_pass(scanner, store.line, store.row_buffer, store.bands, error)) {
    case MatrixEnd::kComplete: return PassEnd::kComplete;
    case MatrixEnd::kEndOfFile: return PassEnd::kEndOfFile;
    case MatrixEnd::kFieldError: break;
  }
  return PassEnd::kFieldError;
}

// How a pass ended, once what it met is asked of the file. A failed read ends the run with its
// report. A file written while the passes read it ends as kFileChanged: the list and the matrix
// may then belong to different contents, and a keyword, a line or a field that seems missing or
// wrong may only have moved, so no record is written, whatever the pass met. Else a field that
// held no value ends the run with its report.
PassEnd settle_pass_end(const TopasScanner& scanner, PassEnd end, const FieldError& error) {
  if (scanner.read_failed()) {
    fatal_io_report(IoError::kReadFailed, kTopasFileChannel, scanner.label());
  }
  if (scanner.changed_since_opening()) return PassEnd::kFileChanged;
  if (end == PassEnd::kFieldError) {
    fatal_io_report(error.code, kFieldReadChannel, kFieldReadLabel,
                    {field_context_line(error, scanner.label())});
  }
  return end;
}

// The records reach the file before the crystal-system dialogue, so that a full disk ends the
// run here, before any run-parameter file is touched; the file stays open to the end of the run.
void write_reflection_file(OutputFile& reflection_file, const ExtractionStore& store) {
  note_unit_being_written(kReflectionFileChannel, reflection_file.label);
  for (std::size_t j = 1; j <= store.reflections.size(); ++j) {
    write_reflection_record(reflection_file, static_cast<std::int32_t>(j), store.reflections[j - 1],
                            store.bands[j - 1]);
  }
  flush_output_file(reflection_file);
}

// Reports how a pass ended short: a missing keyword and what else the file lacks, or an end of
// the file inside its block.
PassEnd report_pass_end(PassEnd end, std::string_view keyword, std::string_view ended_early,
                        const ExtractionStore& store) {
  const std::string_view topas_name = store.topas_name;
  if (end == PassEnd::kKeywordMissing) {
    report_missing_keyword(keyword, topas_name);
    report_missing_parts(store.keywords_seen);
  }
  if (end == PassEnd::kEndOfFile) warn_no_record_written(ended_early);
  if (end == PassEnd::kNoIntensityName) warn_no_intensity_name(topas_name);
  if (end == PassEnd::kFileChanged) warn_no_record_written(kChangedWhileRead);
  return end;
}

// Passes 2 and 3 and the reflection file. A missing keyword is reported and ends the run; an
// early end of the file is reported and leads on to the crystal system with no record written.
PassEnd extract_reflections(TopasScanner& scanner, ExtractionStore& store,
                            OutputFile& reflection_file) {
  FieldError error;
  const PassEnd list_end = report_pass_end(
      settle_pass_end(scanner, read_reflection_list(scanner, store, error), error),
      kReflectionListKeyword, kListEndedEarly, store);
  if (list_end != PassEnd::kComplete) return list_end;
  const PassEnd matrix_end = report_pass_end(
      settle_pass_end(scanner, read_correlation_matrix(scanner, store, error), error),
      kMatrixKeyword, kMatrixEndedEarly, store);
  if (matrix_end != PassEnd::kComplete) return matrix_end;
  write_reflection_file(reflection_file, store);
  return PassEnd::kComplete;
}

// The menu once, then answers until one begins with a letter of the menu. Only the first
// character of an answer counts, so "orthorhombic" is o and " o" is refused.
void ask_crystal_system(ExtractionStore& store) {
  // The menu belongs to the console's question, as the prompts do.
  note_unit_being_read(kConsoleInputChannel, kConsoleInputLabel);
  write_crystal_system_menu();
  for (;;) {
    read_answer(store.answers, store.console, store.crystal_answer);
    // An empty line gives a blank, which names no crystal system.
    store.crystal_letter = store.crystal_answer.empty() ? ' ' : store.crystal_answer.front();
    if (is_crystal_system_letter(store.crystal_letter)) return;
    write_free_form({kRefusal});
  }
}

// The end of every run that gets past the passes: the crystal-system dialogue, then the two
// run-parameter files. Each is compared with the run's other files as it is opened, and both are
// written while the run holds the lock of parameter_input.asc, taken before either is cut and
// given up once both are closed: runs at once in one folder leave a pair that one run wrote.
// False when a run-parameter file is refused.
bool write_run_parameter_files(ExtractionStore& store, const WrittenFileLabels& labels,
                               double goodness_of_fit, const TopasScanner& scanner,
                               const OutputFile& reflection_file) {
  ask_crystal_system(store);
  const NameTarget topas = target_of(scanner.identity());
  const NameTarget reflection = target_of(identity_of(reflection_file));
  note_unit_being_written(kRunParameterChannel, labels.parameter_input);
  OutputFile parameter_input;
  open_run_parameter_file(parameter_input, kParameterInputName);
  if (refuse_run_parameter_file(parameter_input, topas, reflection, nullptr)) return false;
  lock_until_closed(parameter_input);
  write_parameter_input(parameter_input, store.reflection_name, store.crystal_letter);
  note_unit_being_written(kRunParameterChannel, labels.advanced);
  OutputFile advanced;
  open_run_parameter_file(advanced, kAdvancedName);
  if (refuse_run_parameter_file(advanced, topas, reflection, &parameter_input)) return false;
  write_advanced(advanced, goodness_of_fit);
  close_output_file(advanced);
  note_unit_being_written(kRunParameterChannel, labels.parameter_input);
  close_output_file(parameter_input);
  return true;
}

// Pass 1; false when the run ends there, reported. Whatever it meets that a write into the file
// could cause (a gof line that seems missing, a value that does not convert) is first asked of
// the file: when it changed while it was read, no goodness of fit is known and nothing of the
// run can be right, so the run ends with the changed-file warning, as pass 1 ends without gof.
bool read_gof_pass(TopasScanner& scanner, ExtractionStore& store, double& goodness_of_fit) {
  DisplacedGof displaced;
  FieldError error;
  const PassEnd end = read_goodness_of_fit(scanner, store.line, goodness_of_fit, displaced,
                                           store.keywords_seen, error);
  if (end == PassEnd::kComplete) return true;
  if (settle_pass_end(scanner, end, error) == PassEnd::kKeywordMissing) {
    report_missing_gof(store.topas_name, displaced, store.keywords_seen);
    return false;
  }
  report_pass_end(PassEnd::kFileChanged, {}, {}, store);
  return false;
}

// From pass 1 to the run-parameter files; the exit status.
int extract(TopasScanner& scanner, ExtractionStore& store, OutputFile& reflection_file,
            const WrittenFileLabels& labels) {
  double goodness_of_fit = 0.0;
  if (!read_gof_pass(scanner, store, goodness_of_fit)) return kRunIncomplete;
  const PassEnd end = extract_reflections(scanner, store, reflection_file);
  if (end == PassEnd::kKeywordMissing) return kRunIncomplete;
  if (!write_run_parameter_files(store, labels, goodness_of_fit, scanner, reflection_file)) {
    return kRunIncomplete;
  }
  return end == PassEnd::kComplete ? kRunComplete : kRunIncomplete;
}

// A file name as the user meant it: one pasted in quotes counts from then on as if only what
// stands between them had been typed, in every report and in parameter_input.asc.
void read_file_name(DialogueAnswers& answers, ConsoleInput& console, std::string& name) {
  read_answer(answers, console, name);
  name = std::string(name_between_quotes(name));
}

// The fatal report of a file that the look of its name found could not be opened to be written,
// as its opening would give it.
[[noreturn]] void report_failed_opening(std::string_view name_as_typed, int error, int channel) {
  const OpeningFailure failure = opening_failure(name_as_typed, error, true);
  fatal_io_report(failure.code, channel, failure.label);
}

// A run-parameter file that the run could not write when it comes to it (a folder, a file
// without the right to write it, a folder without the right to make it) ends the run before the
// reflection file is touched, with the report its opening would give; parameter_input.asc first.
void report_run_parameter_file_that_cannot_be_written(const RunParameterTargets& targets) {
  if (targets.parameter_input.error != 0) {
    report_failed_opening(kParameterInputName, targets.parameter_input.error, kRunParameterChannel);
  }
  if (targets.advanced.error != 0) {
    report_failed_opening(kAdvancedName, targets.advanced.error, kRunParameterChannel);
  }
}

// The whole run from the first prompt; the exit status.
int run_dialogue_and_extraction(std::span<const std::string> command_line_answers) {
  ExtractionStore store;
  prepare_store(store);
  store.answers.from_command_line = command_line_answers;

  write_blank_line();
  write_blank_line();
  write_prompt(kTopasPrompt);
  read_file_name(store.answers, store.console, store.topas_name);
  write_blank_line();
  write_prompt(kReflectionPrompt);
  read_file_name(store.answers, store.console, store.reflection_name);

  // The TOPAS output file first: when it cannot be opened, the reflection file is not touched.
  TopasScanner scanner;
  scanner.open(store.topas_name);
  const WrittenFileLabels labels = labels_of_written_files(store.reflection_name);
  const NameTarget topas = target_of(scanner.identity());
  // Every name of a file the run writes is looked up before any file is opened to be written,
  // made or cut, and whatever the names decide ends the run here, with nothing touched. Memory
  // that runs out meanwhile is a failed write of the reflection file, the first of them.
  note_unit_being_written(kReflectionFileChannel, labels.reflection_file);
  const NameTarget reflection = look_up_for_writing(store.reflection_name);
  if (refuse_topas_file_as_reflection_file(topas, reflection, store.reflection_name)) {
    return kRunIncomplete;
  }
  if (reflection.error != 0) {
    report_failed_opening(store.reflection_name, reflection.error, kReflectionFileChannel);
  }
  const RunParameterTargets run_parameters = {look_up_for_writing(kParameterInputName),
                                              look_up_for_writing(kAdvancedName)};
  if (refuse_files_that_replace_each_other(topas, reflection, run_parameters,
                                           store.reflection_name)) {
    return kRunIncomplete;
  }
  report_run_parameter_file_that_cannot_be_written(run_parameters);
  OutputFile reflection_file;
  open_output_file_or_report(reflection_file, store.reflection_name, kReflectionFileChannel);
  if (refuse_opened_reflection_file(topas, reflection_file, reflection, run_parameters,
                                    store.reflection_name)) {
    return kRunIncomplete;
  }
  note_unit_being_read(kTopasFileChannel, scanner.label());

  const int status = extract(scanner, store, reflection_file, labels);
  close_output_file(reflection_file);
  return status;
}

}  // namespace

int run_extraction(std::span<const std::string> command_line_answers) {
  // Memory runs out on a line or an answer too long to be held (a huge file without line ends,
  // endless console input), or while a file is written: reported at the unit in use
  // (io/unit_being_read.h).
  return run_dialogue_and_extraction(command_line_answers);
}

}  // namespace hkl
