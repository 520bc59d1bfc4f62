#include "run_driver.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "answer_reader.h"
#include "io/file_access.h"
#include "io/output_file.h"
#include "io/unit_being_read.h"
#include "output/crystal_systems.h"
#include "output/free_form.h"
#include "output/record_writer.h"
#include "output/reflection_file.h"
#include "output/run_parameters.h"
#include "reports.h"
#include "same_file_guard.h"
#include "scan/matrix_reader.h"
#include "scan/reflection_parser.h"
#include "scan/topas_scanner.h"

namespace hkl {
namespace {

// A missing keyword, an early end, a refusal: a script sees that not every file was written.
constexpr int kRunComplete = 0;
constexpr int kRunIncomplete = 1;

// The exit status of a run that ends at a step, its reports written; empty while it goes on.
using End = std::optional<int>;

constexpr std::string_view kTopasPrompt = " Give TOPAS filename (including extension): ";
constexpr std::string_view kReflectionPrompt =
    " Give HKL filename (including the .hkl extension): ";
constexpr std::string_view kMenuHeading =
    "\n Please enter the code letters for the Laue class symbols:\n\n";
constexpr std::string_view kRefusal = " Unrecognised codeword - please retype";

// Found before the first is opened: noting each as the unit in use then needs no memory.
struct WrittenFileLabels {
  std::string reflection_file;
  std::string parameter_input;
  std::string advanced;
};

struct Run {
  OutputFile console;
  DialogueInput input;
  // As meant: blanks around kept, a name pasted in quotes without them.
  std::string topas_name;
  std::string reflection_name;
  WrittenFileLabels labels;
  TopasScanner scanner;
  OutputFile reflection_file;
  LineRecord line;
  KeywordsSeen seen;
  double goodness_of_fit = 0.0;
  std::vector<ReflectionEntry> reflections;  // entry j-1 is reflection j
  std::vector<CorrelationBand> bands;        // band j-1 belongs to reflection j
  std::vector<std::int32_t> row_buffer;      // the columns of the INT row being read
};

// The report of a failed write reads the labels the files hold, which needs no memory.
End write_end(const OutputFile& file) {
  return report_failure(IoError::kWriteFailed, file.channel, file.label);
}

// Before each step that reads, opens, makes or cuts anything.
End console_failure(const Run& run) {
  return run.console.failed ? write_end(run.console) : std::nullopt;
}

End refuse(Run& run, Refusal refusal) {
  if (refusal == Refusal::kNone) return std::nullopt;
  report_refusal(run.console, refusal, run.reflection_name);
  return kRunIncomplete;
}

void write_blank_line(OutputFile& console) { write_free_form(console, {" "}); }

End read_answer(Run& run, std::string& answer) {
  if (End end = console_failure(run)) return end;
  auto failure = read_answer(run.input, run.console, answer);
  return failure ? End(report_failure(*failure)) : std::nullopt;
}

// A name pasted in quotes counts from then on as if only what stands between them was typed.
End read_file_name(Run& run, std::string& name) {
  End end = read_answer(run, name);
  name = std::string(name_between_quotes(name));
  return end;
}

End ask_file_names(Run& run) {
  write_blank_line(run.console);
  write_blank_line(run.console);
  write_bytes(run.console, kTopasPrompt);
  if (End end = read_file_name(run, run.topas_name)) return end;
  write_blank_line(run.console);
  write_bytes(run.console, kReflectionPrompt);
  return read_file_name(run, run.reflection_name);
}

End failed_opening(std::string_view name_as_typed, const NameTarget& target, int channel) {
  if (target.error == 0) return std::nullopt;
  return report_failure(opening_failure(name_as_typed, target.error, true, channel));
}

// The TOPAS output file first; every name of a file to write decided on before any is opened.
End open_files(Run& run) {
  if (End end = console_failure(run)) return end;
  if (auto failure = run.scanner.open(run.topas_name)) return report_failure(*failure);
  run.labels = {full_path_label(run.reflection_name), full_path_label(kParameterInputName),
                full_path_label(kAdvancedName)};
  make_room_for_unit_labels(std::max({run.labels.reflection_file.size(),
                                      run.labels.parameter_input.size(), run.labels.advanced.size()}));
  const NameTarget topas = run.scanner.target();
  // Memory that runs out from here on is a failed write of the reflection file, the first written.
  note_unit_being_written(kReflectionFileChannel, run.labels.reflection_file);
  const NameTarget reflection = look_up_for_writing(run.reflection_name);
  End end = refuse(run, refusal_of_reflection_name(topas, reflection));
  if (!end) end = failed_opening(run.reflection_name, reflection, kReflectionFileChannel);
  if (end) return end;
  const RunParameterTargets others = {look_up_for_writing(kParameterInputName),
                                      look_up_for_writing(kAdvancedName)};
  end = refuse(run, refusal_of_names(topas, reflection, others));
  if (!end) end = failed_opening(kParameterInputName, others[0], kRunParameterChannel);
  if (!end) end = failed_opening(kAdvancedName, others[1], kRunParameterChannel);
  if (end) return end;
  auto failure = open_output_file(run.reflection_file, run.reflection_name, kReflectionFileChannel);
  if (failure) return report_failure(*failure);
  end = refuse(run, refusal_of_opened_reflection_file(topas, run.reflection_file, reflection, others));
  if (!end) note_unit_being_read(kTopasFileChannel, run.scanner.label());
  return end;
}

void note_keywords(const LineRecord& line, KeywordsSeen& seen) {
  seen.reflection_list = seen.reflection_list || has_reflection_list_keyword(line);
  seen.matrix = seen.matrix || has_matrix_keyword(line);
  seen.pawley_phase = seen.pawley_phase || has_pawley_phase_keyword(line);
}

// Pass 1: the first gof line's value; without one, the first gof after other text and the
// keywords of the whole file, for the report.
PassOutcome read_goodness_of_fit(Run& run, DisplacedGof& displaced, FieldError& error) {
  LineRecord& line = run.line;
  while (run.scanner.next_line(line)) {
    if (is_gof_line(line)) {
      return read_gof_value(line, run.goodness_of_fit, error) ? PassOutcome::kComplete
                                                              : PassOutcome::kFieldError;
    }
    note_keywords(line, run.seen);
    if (displaced.line_number != 0) continue;
    if (const std::string_view value = displaced_gof_value(line.view()); !value.empty()) {
      displaced = {line.number, std::string(value)};
    }
  }
  return PassOutcome::kKeywordMissing;
}

// Pass 2: an entry per line of the list, to the first line without "INT", and a band of zeros
// each for pass 3 to fill.
PassOutcome read_reflection_list(Run& run, FieldError& error) {
  LineRecord& line = run.line;
  run.scanner.start_pass();
  for (;;) {
    if (!run.scanner.next_line(line)) return PassOutcome::kKeywordMissing;
    if (has_reflection_list_keyword(line)) break;
    run.seen.pawley_phase = run.seen.pawley_phase || has_pawley_phase_keyword(line);
  }
  run.seen.reflection_list = true;
  if (!find_line(run.scanner, line, is_intensity_line)) return PassOutcome::kNoIntensityName;
  do {
    ReflectionEntry& entry = run.reflections.emplace_back();
    if (!parse_reflection_line(line, entry, error)) return PassOutcome::kFieldError;
    apply_esd_cap(entry);
    if (!run.scanner.next_line(line)) return PassOutcome::kEndOfFile;
  } while (is_intensity_line(line));
  run.bands.assign(run.reflections.size(), CorrelationBand{});
  return PassOutcome::kComplete;
}

PassOutcome read_correlation_matrix(Run& run, FieldError& error) {
  run.scanner.start_pass();
  if (!find_line(run.scanner, run.line, has_matrix_keyword)) return PassOutcome::kKeywordMissing;
  return read_matrix_pass(run.scanner, run.line, run.row_buffer, run.bands, error);
}

// A failed read; else a file written meanwhile, where what seems missing or wrong may only have
// moved and the list and matrix may be of different contents; else what the pass met.
PassOutcome settled(const TopasScanner& scanner, PassOutcome end) {
  if (scanner.read_failed()) return PassOutcome::kReadFailed;
  if (scanner.changed_since_opening()) return PassOutcome::kFileChanged;
  return end;
}

// A missing keyword or a fatal failure ends the run. After pass 2 or 3 an early end or a change
// is warned about and leads on with no record; in pass 1 (`displaced`) a change ends the run:
// no goodness of fit is known, so nothing of it can be right.
End report_pass_end(Run& run, PassOutcome end, const FieldError& error, std::string_view keyword,
                    void (*warn_ended_early)(OutputFile&), const DisplacedGof* displaced = nullptr) {
  switch (end) {
    case PassOutcome::kComplete: return std::nullopt;
    case PassOutcome::kReadFailed:
      return report_failure(IoError::kReadFailed, kTopasFileChannel, run.scanner.label());
    case PassOutcome::kFieldError: return report_field_failure(error, run.scanner.label());
    case PassOutcome::kKeywordMissing:
      if (displaced != nullptr) {
        report_missing_gof(run.console, run.topas_name, *displaced, run.seen);
      } else {
        report_missing_keyword(run.console, keyword, run.topas_name, run.seen);
      }
      return kRunIncomplete;
    case PassOutcome::kEndOfFile: warn_ended_early(run.console); break;
    case PassOutcome::kNoIntensityName: warn_no_intensity_name(run.console, run.topas_name); break;
    case PassOutcome::kFileChanged: warn_changed_while_read(run.console); break;
  }
  return displaced != nullptr ? End(kRunIncomplete) : std::nullopt;
}

// A pass 1 that found its gof is not asked of the file.
End gof_pass(Run& run) {
  DisplacedGof displaced;
  FieldError error;
  const PassOutcome end = read_goodness_of_fit(run, displaced, error);
  if (end == PassOutcome::kComplete) return std::nullopt;
  return report_pass_end(run, settled(run.scanner, end), error, kGofKeyword, nullptr, &displaced);
}

// Before the crystal system, so that a full disk ends the run before a run-parameter file is cut.
End write_reflection_file(Run& run) {
  OutputFile& file = run.reflection_file;
  note_unit_being_written(kReflectionFileChannel, file.label);
  bool written = true;
  for (std::size_t j = 1; written && j <= run.reflections.size(); ++j) {
    written = write_reflection_record(file, static_cast<std::int32_t>(j), run.reflections[j - 1],
                                      run.bands[j - 1]);
  }
  return written && flush_output_file(file) ? std::nullopt : write_end(file);
}

End extract_reflections(Run& run, bool& complete) {
  FieldError error;
  const PassOutcome list = settled(run.scanner, read_reflection_list(run, error));
  End end = report_pass_end(run, list, error, kReflectionListKeyword, warn_list_ended_early);
  if (end || list != PassOutcome::kComplete) return end;
  const PassOutcome matrix = settled(run.scanner, read_correlation_matrix(run, error));
  end = report_pass_end(run, matrix, error, kMatrixKeyword, warn_matrix_ended_early);
  if (end || matrix != PassOutcome::kComplete) return end;
  complete = true;
  return write_reflection_file(run);
}

// Answers until one begins with a letter of the menu: "orthorhombic" is o, " o" is refused.
End ask_crystal_system(Run& run, char& letter) {
  // The menu belongs to the console's question, as the prompts do.
  note_unit_being_read(kConsoleInputChannel, kConsoleInputLabel);
  std::string menu;
  append_lines(menu, kMenuHeading);
  append_crystal_system_lines(menu);
  write_bytes(run.console, menu);
  std::string answer;
  for (;;) {
    if (End end = read_answer(run, answer)) return end;
    letter = answer.empty() ? ' ' : answer.front();
    if (is_crystal_system_letter(letter)) return std::nullopt;
    write_free_form(run.console, {kRefusal});
  }
}

End open_run_parameter_file(Run& run, OutputFile& file, std::string_view name,
                            std::string_view label, const NameTarget (&read)[2],
                            const OutputFile* parameter_input) {
  if (End end = console_failure(run)) return end;
  note_unit_being_written(kRunParameterChannel, label);
  if (auto failure = open_run_parameter_file(file, name)) return report_failure(*failure);
  return refuse(run, refusal_of_run_parameter_file(file, read[0], read[1], parameter_input));
}

// Both written under the lock of parameter_input.asc, taken before either is cut and given up
// once both are closed: runs at once in one folder leave a pair that one run wrote.
End write_run_parameter_files(Run& run) {
  char letter = ' ';
  if (End end = ask_crystal_system(run, letter)) return end;
  const NameTarget read[2] = {run.scanner.target(), target_of(run.reflection_file.stream)};
  OutputFile parameter_input;
  OutputFile advanced;
  bool name_in_utf8 = false;
  if (End end = open_run_parameter_file(run, parameter_input, kParameterInputName,
                                        run.labels.parameter_input, read, nullptr)) {
    return end;
  }
  lock_until_closed(parameter_input);
  if (!write_parameter_input(parameter_input, run.reflection_name, letter, name_in_utf8)) {
    return write_end(parameter_input);
  }
  if (name_in_utf8) warn_name_in_utf8(run.console, run.reflection_name);
  if (End end = open_run_parameter_file(run, advanced, kAdvancedName, run.labels.advanced, read,
                                        &parameter_input)) {
    return end;
  }
  if (!write_advanced(advanced, run.goodness_of_fit) || !close_output_file(advanced)) {
    return write_end(advanced);
  }
  note_unit_being_written(kRunParameterChannel, run.labels.parameter_input);
  return close_output_file(parameter_input) ? std::nullopt : write_end(parameter_input);
}

bool is_fatal(const End& end) { return end && *end != kRunIncomplete; }

End read_and_write(Run& run, bool& complete) {
  End end = gof_pass(run);
  if (!end) end = extract_reflections(run, complete);
  if (!end) end = write_run_parameter_files(run);
  if (is_fatal(end)) return end;
  if (End console_end = console_failure(run)) return console_end;
  return close_output_file(run.reflection_file) ? end : write_end(run.reflection_file);
}

}  // namespace

int run_extraction(std::span<const std::string> command_line_answers) {
  Run run;
  open_console(run.console);
  run.input.from_command_line = command_line_answers;
  bool complete = false;
  End end = ask_file_names(run);
  if (!end) end = open_files(run);
  if (!end) end = read_and_write(run, complete);
  if (is_fatal(end)) return *end;
  if (End console_end = console_failure(run)) return *console_end;
  return end || !complete ? kRunIncomplete : kRunComplete;
}

}  // namespace hkl
