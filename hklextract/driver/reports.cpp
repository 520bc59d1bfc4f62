/*
 * Holds the texts that hklextract shows its user: the help, the fatal reports, and the
 * explanations for a run that ends without reflection records. Fatal and usage reports go through
 * report::write_report, and the fatal ones return their error code as the exit status. The other
 * reports are written to the console file passed in and return nothing, so the caller chooses the
 * status. Reports of a missing keyword add advice drawn from the keywords the pass has seen, so
 * KeywordsSeen must be filled before they are called.
 */
#include "reports.h"

#include "output/free_form.h"
#include "output/run_parameters.h"
#include "report/fatal_report.h"
#include "scan/topas_scanner.h"
#include "topas_text/line_end.h"

#ifndef _WIN32
#include "installed_readme.h"
#endif

namespace hkl {
namespace {

// One entry is one line of the help. The texts repeat facts settled elsewhere, such as the limit
// of three arguments in main.cpp and the exit statuses, which are the error codes returned below,
// so a change there needs a change here. The last entries differ by platform, and kInstalledReadme
// is included only outside Windows.
constexpr std::string_view kHelpLines[] = {
    "hklextract reads the output file of a TOPAS run on an input named by",
    "topas2brisal and writes the reflection file and the two run-parameter files of",
    "the downstream program.",
    "",
    "Usage: hklextract [TOPAS_file [HKL_file [letter]]]",
    "",
    "It asks for:",
    "  1. the TOPAS output file (the .out of the run on the named input),",
    "  2. the reflection file to write (.hkl),",
    "  3. a Laue class code letter from a menu (o, b, c, a, t, r, h, x or d).",
    "A name may be typed with blanks around it, or pasted in quotes: \"...\" or",
    "'...' count as the name between them.",
    "Each argument answers one question, in that order, as if typed; the questions",
    "left are asked on the console, and after a refused letter the console is asked:",
    "  hklextract run.out run.hkl o",
    "  hklextract run.out        (a file dropped on the program: asks for the rest)",
    "The answers may also come from a pipe or a file, one line each, in UTF-8 (with",
    "or without a byte order mark), in UTF-16 with its mark, or, on Windows, in the",
    "ANSI code page (as Notepad saves \"ANSI\"):",
    "  hklextract < answers.txt",
    "",
    "The TOPAS output must hold a line that begins with gof, the reflection list",
    "after hkl_m_d_th2 with the INT names, and the normalised correlation matrix",
    "(do_errors and C_matrix_normalized in the TOPAS input).",
    "",
    "It writes the reflection file (one record of 116 columns per reflection: h, k,",
    "l, intensity, esd, sequence number and the correlations with the next 14) and,",
    "in the current folder, parameter_input.asc and advanced.asc.",
    "",
    "Exit status:",
    "  0  everything was extracted",
    "  1  nothing was extracted: a keyword missing, no INT names, the TOPAS output",
    "     ended early or changed while it was read, or a file to write is one that",
    "     the run reads or writes (the console says which); or more than three",
    "     arguments, or one that begins with - (a usage line on standard error)",
    "  9, 24, 29, 38, 39, 43, 59, 64  a fatal error, in one line on standard error",
    "     (iodiag: severe (code): ...); the status is its code",
    "",
    "hklextract --help (or -h, /?) shows this help, hklextract --version the",
    "version.",
    "",
#ifdef _WIN32
    // The zip, as an install on Windows, holds README.txt beside the programs.
    "More in README.txt, beside hklextract.exe in the folder of the zip.",
#else
    "More in man hklextract and in the README: at the top of the folder of the",
    ".tar.gz, or, for the tools installed (as from the .deb), in",
    kInstalledReadme,
#endif
};

// Continues the sentence of the line written before it, hence the small first letter.
constexpr std::string_view kNoRecordWritten = "so no reflection record was written.";

// Each text on a line of its own.
void write_lines(OutputFile& console, std::initializer_list<std::string_view> lines) {
  // A separate call for each text, because the pieces of a single write_free_form call belong to
  // one sentence, as in the heading of a missing keyword.
  for (const std::string_view line : lines) write_free_form(console, {line});
}

// Every report that ends the run before a record is written begins so.
void write_error_heading(OutputFile& console) {
  write_lines(console, {" ", "---------ERROR----------"});
}

// The first text should end with a comma, since kNoRecordWritten follows as the rest of its
// sentence.
void warn_no_record_written(OutputFile& console, std::string_view where_it_ended) {
  write_lines(console, {where_it_ended, kNoRecordWritten});
}

// "keywork" is the report's established wording; it stays as users know it.
void report_keyword_heading(OutputFile& console, std::string_view keyword,
                            std::string_view topas_name) {
  write_error_heading(console);
  // The keyword is joined to the words around it as one piece, and the file name is a piece of its
  // own.
  write_free_form(console, {"Topas keywork, " + std::string(keyword) + ", must be present in ",
                            topas_name});
}

// The report points at the value TOPAS wrote: a made-up gof line would end the next run or give a
// wrong esd scale. The comma stays with the name, so that no line starts with it.
void report_displaced_gof(OutputFile& console, std::string_view topas_name,
                          const DisplacedGof& displaced) {
  write_free_form(console, {"The goodness of fit is on line " +
                                std::to_string(displaced.line_number) + " of ",
                            std::string(topas_name) + ","});
  write_free_form(console, {"but not at the start of the line."});
  write_free_form(console, {"Put \"gof " + displaced.value +
                            "\" on a line of its own at the top of that file,"});
  write_lines(console, {"or begin a line of the TOPAS input with gof and run TOPAS again;",
                        "then run this program again."});
}

// Gives at most one piece of advice, the most basic lack first. Without a reflection list the
// matrix is not mentioned, because the user has to start from another file anyway; the Pawley
// phase only decides which of the two texts about the list is shown. A file with both list and
// matrix adds nothing.
void report_missing_parts(OutputFile& console, const KeywordsSeen& seen) {
  if (!seen.reflection_list && seen.pawley_phase) {
    write_lines(console,
                {"This file holds an hkl_Is phase but no reflection list: it is a TOPAS input.",
                 "Run TOPAS on it once, name the intensities of that output with topas2brisal,",
                 "run TOPAS on the named copy and give this program the output of that run."});
  } else if (!seen.reflection_list) {
    write_lines(console,
                {"This file holds no reflection list: this program reads the output of a TOPAS",
                 "Pawley refinement (an hkl_Is phase) whose intensities topas2brisal named."});
  } else if (!seen.matrix) {
    write_lines(console,
                {"This file holds no correlation matrix: add do_errors and C_matrix_normalized",
                 "to the TOPAS input and run TOPAS again."});
  }
}

}  // namespace

// The span refers to a constant array of static duration, so it stays valid for the whole run.
std::span<const std::string_view> help_lines() { return kHelpLines; }

// The report line is written inside the callback, and the code then becomes the exit status: the
// end of the console input, code 24, ends the program with 24.
int report_failure(IoError code, int channel, std::string_view label) {
  with_report_line(code, channel, label, [](report::Line line) { report::write_report({line}); });
  return static_cast<int>(code);
}

int report_failure(const IoFailure& failure) {
  return report_failure(failure.code, failure.channel, failure.label);
}

int report_field_failure(const FieldError& error, std::string_view file) {
  // fmt::format_int keeps the digits in its own buffer and c_str() points into it, so this object
  // must outlive the write_report call in the callback.
  const fmt::format_int line_number(error.line_number);
  with_report_line(error.code, kFieldReadChannel, kFieldReadLabel, [&](report::Line line) {
    report::write_report(
        {line, {"  in ", file, ", line ", line_number.c_str(), ": \"", error.field(), "\""}});
  });
  return static_cast<int>(error.code);
}

// Needs no console file and returns no status; main returns 1 after it.
void report_usage() {
  report::write_report({{"usage: hklextract [TOPAS_file [HKL_file [letter]]]"}});
}

// The heading names the keyword the pass was looking for; the advice after it depends on the whole
// file, so it can concern a different keyword.
void report_missing_keyword(OutputFile& console, std::string_view keyword,
                            std::string_view topas_name, const KeywordsSeen& seen) {
  report_keyword_heading(console, keyword, topas_name);
  report_missing_parts(console, seen);
}

void report_missing_gof(OutputFile& console, std::string_view topas_name,
                        const DisplacedGof& displaced, const KeywordsSeen& seen) {
  report_keyword_heading(console, kGofKeyword, topas_name);
  write_free_form(console, {"Insert at the top of ", topas_name, " file"});
  write_lines(console, {"on a line by itself the Topas keyword, gof,",
                        "with no spaces in front of this keyword, ",
                        "and run this program again."});
  // Line number 0 means that no displaced value was noted. Without a reflection list the hint is
  // left out as well, since moving the gof line would not make such a file usable;
  // report_missing_parts then says what kind of file is needed.
  if (displaced.line_number != 0 && seen.reflection_list) {
    report_displaced_gof(console, topas_name, displaced);
  }
  // Can follow the hint above: a file with a displaced gof and a list but no matrix gets both
  // pieces of advice, so the user can mend both before the next run.
  report_missing_parts(console, seen);
}

// Like the other warnings below, this writes no error heading and leaves ending the run to the
// caller.
void warn_list_ended_early(OutputFile& console) {
  warn_no_record_written(console,
                         "Warning: the TOPAS output file ended inside the reflection list,");
}

void warn_matrix_ended_early(OutputFile& console) {
  warn_no_record_written(console,
                         "Warning: the TOPAS output file ended inside the correlation matrix,");
}

// Kept apart from the two warnings of an early end, since here the file itself was altered during
// the run and its length proves nothing.
void warn_changed_while_read(OutputFile& console) {
  warn_no_record_written(console, "Warning: the TOPAS output file changed while it was read,");
}

// TOPAS run on the input instead of the named copy: not a truncated file.
void warn_no_intensity_name(OutputFile& console, std::string_view topas_name) {
  write_free_form(console,
                  {"Warning: no line with an INT name follows hkl_m_d_th2 in ", topas_name});
  // The remedy is to name the intensities and repeat the TOPAS run, so it differs from the advice
  // for a file that ended early.
  write_lines(console, {kNoRecordWritten,
                        "Name the intensities with topas2brisal, run TOPAS on the named copy",
                        "and run this program again."});
}

// One console line, however long: a name is not broken over lines.
void warn_name_in_utf8(OutputFile& console, std::string_view reflection_name) {
  // Goes through write_bytes instead of write_free_form, so the text has to bring its own leading
  // blank and line end.
  write_bytes(console, fmt::format(" Warning: {} is written to parameter_input.asc in UTF-8; the"
                                   " downstream program may not open it. A name in the system's"
                                   " code page will do.{}",
                                   reflection_name, topas_text::kLineEnd));
}

void report_refusal(OutputFile& console, Refusal refusal, std::string_view reflection_name) {
  // Written before the case is looked at, so kNone would show the heading alone; call this only
  // with a real refusal.
  write_error_heading(console);
  // There is no default case, so a compiler that warns about unhandled enumerators can point here
  // when a Refusal is added.
  switch (refusal) {
    case Refusal::kNone:
      break;
    case Refusal::kReflectionFileIsTopasFile:
    case Refusal::kReflectionFileIsRunParameterFile:
      // Both cases are cured by another name for the HKL file; only the opening words differ.
      write_free_form(console, {refusal == Refusal::kReflectionFileIsTopasFile
                                    ? "The HKL file is the TOPAS file itself: "
                                    : "The HKL file is a run-parameter file of this program: ",
                                reflection_name});
      write_free_form(console, {"give it another name and run this program again."});
      break;
    // A link the user made: only the user can tell which name should go.
    case Refusal::kParameterInputInTheWay:
    case Refusal::kAdvancedInTheWay: {
      // Tells the two cases apart just to name the right file; the advice is the same.
      const bool parameter_input = refusal == Refusal::kParameterInputInTheWay;
      write_free_form(console, {parameter_input ? kParameterInputName : kAdvancedName,
                                " in this folder is the TOPAS file or the HKL file itself;"});
      write_free_form(console, {"remove it or run this program in another folder."});
      break;
    }
    case Refusal::kRunParameterFilesAreOneFile:
      // Both names are given because neither file is the wrong one: writing the second would
      // overwrite the first, and removing either name parts them.
      write_free_form(console, {kParameterInputName, " and ", kAdvancedName,
                                " in this folder are one file;"});
      write_free_form(console, {"remove one of them or run this program in another folder."});
      break;
  }
}

}  // namespace hkl
