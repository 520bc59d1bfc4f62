#pragma once
// Every text of hklextract's own: its help, the fatal report and the usage line on standard
// error, the reports and warnings on the console.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "io/io_error.h"
#include "io/output_file.h"
#include "same_file_guard.h"
#include "scan/field_reader.h"

namespace hkl {

// The lines of the help that --help, -h or /? shows, without their line ends.
std::span<const std::string_view> help_lines();

// Each report of a failure gives its code, the run's exit status.
int report_failure(IoError code, int channel, std::string_view label);
int report_failure(const IoFailure& failure);

// With the line that shows the field: `  in <file>, line N: "<field>"`.
int report_field_failure(const FieldError& error, std::string_view file);

void report_usage();

// Met outside comments: they tell what kind of file it is, so that the report of a missing
// keyword can say at once what else the file lacks.
struct KeywordsSeen {
  bool reflection_list = false;  // hkl_m_d_th2
  bool matrix = false;           // C_matrix_normalized
  bool pawley_phase = false;     // hkl_Is
};

// The first gof after other text, as TOPAS writes it on its fit statistics line; line 0: none.
struct DisplacedGof {
  std::int64_t line_number = 0;
  std::string value;
};

// Each followed by what else the file lacks, as `seen` tells: a reflection list or the matrix.
void report_missing_keyword(OutputFile& console, std::string_view keyword,
                            std::string_view topas_name, const KeywordsSeen& seen);
void report_missing_gof(OutputFile& console, std::string_view topas_name,
                        const DisplacedGof& displaced, const KeywordsSeen& seen);

// No record is written.
void warn_list_ended_early(OutputFile& console);
void warn_matrix_ended_early(OutputFile& console);
void warn_changed_while_read(OutputFile& console);
void warn_no_intensity_name(OutputFile& console, std::string_view topas_name);

void warn_name_in_utf8(OutputFile& console, std::string_view reflection_name);

void report_refusal(OutputFile& console, Refusal refusal, std::string_view reflection_name);

}  // namespace hkl
