#pragma once
// Every text with which hklextract tells the user how a run ended: the fatal report on standard
// error, the usage line, and the reports and warnings of the console.

#include <cstdint>
#include <string>
#include <string_view>

#include "io/io_error.h"
#include "io/output_file.h"
#include "same_file_guard.h"
#include "scan/field_reader.h"

namespace hkl {

// The fatal report line on standard error; gives the code, the run's exit status.
int report_failure(const IoFailure& failure);

// The report of a field without a value, read from `file`, with the line that shows it:
// `  in <file>, line N: "<field>"`. Gives the code.
int report_field_failure(const FieldError& error, std::string_view file);

void report_usage();

// The keywords met outside comments on the lines a pass read: they tell what kind of file it is,
// so that a report of a missing keyword can say at once what else the file lacks.
struct KeywordsSeen {
  bool reflection_list = false;  // hkl_m_d_th2
  bool matrix = false;           // C_matrix_normalized
  bool pawley_phase = false;     // hkl_Is
};

// The first gof that pass 1 passed over because other text stands before it, as TOPAS writes it
// on its fit statistics line; line 0 when there is none.
struct DisplacedGof {
  std::int64_t line_number = 0;
  std::string value;
};

// What else the whole file lacks: a reflection list (in a TOPAS input, or the output of another
// refinement), or with a list the correlation matrix; nothing when it holds both.
void report_missing_parts(OutputFile& console, const KeywordsSeen& seen);
void report_missing_keyword(OutputFile& console, std::string_view keyword,
                            std::string_view topas_name, const KeywordsSeen& seen);
void report_missing_gof(OutputFile& console, std::string_view topas_name,
                        const DisplacedGof& displaced, const KeywordsSeen& seen);

// A pass that ended where its block should go on: no record is written.
void warn_list_ended_early(OutputFile& console);
void warn_matrix_ended_early(OutputFile& console);
void warn_changed_while_read(OutputFile& console);
void warn_no_intensity_name(OutputFile& console, std::string_view topas_name);

void warn_name_in_utf8(OutputFile& console, std::string_view reflection_name);

void report_refusal(OutputFile& console, Refusal refusal, std::string_view reflection_name);

}  // namespace hkl
