/*
 * Holds the texts a run ends with: the help as a constant table of lines, and reports passed to
 * report::write_report as nested lists of text pieces. Reports about one name go through
 * report_about, which puts a blank between phrase and name. The report functions return
 * kReportStatus once the text is handed over, so a caller can return the call itself as its exit
 * status.
 */
#include "reports.h"

#include "report/fatal_report.h"

#ifndef _WIN32
#include "installed_readme.h"
#endif

namespace topas2brisal {
namespace {

// The table is constexpr, so kInstalledReadme must be a compile-time constant as well; its header
// is included under the same platform condition as its use here. The status 1 described in these
// lines is kReportStatus below, and the two must change together.
constexpr std::string_view kHelpLines[] = {
    "topas2brisal names the refined reflection intensities of a TOPAS input file, so",
    "that hklextract can find them in the output of the TOPAS run.",
    "",
    "Usage: topas2brisal in_file [out_file]",
    "",
    "It writes out_file (created, or emptied if it exists), a copy of the TOPAS",
    "input in_file in which, after the line with \"load hkl_m_d_th2 I\" and the line",
    "after it (the \"{\"), the first \"@\" of each reflection line becomes INT1, INT2,",
    "... up to the first line without \"@\". Run TOPAS on that copy, then hklextract",
    "on the TOPAS output. Nothing is read from the console; reports and warnings go",
    "to standard error.",
    "Without out_file (a file dropped on the program), the copy goes beside in_file,",
    "\"_named\" put before its extension (refine.inp gives refine_named.inp), and",
    "standard output then says \"wrote\" and the copy's name.",
    "",
    "Exit status:",
    "  0  the copy is complete (a warning on standard error may say that intensities",
    "     were left unnamed, and why)",
    "  1  a report on standard error: not one or two arguments, one that begins",
    "     with -, a file that cannot be opened, read or written, or no line with",
    "     \"load hkl_m_d_th2 I\"",
    "",
    "topas2brisal --help (or -h, /?) shows this help, topas2brisal --version the",
    "version.",
    "",
#ifdef _WIN32
    // The zip, as an install on Windows, holds README.txt beside the programs.
    "More in README.txt, beside topas2brisal.exe in the folder of the zip.",
#else
    "More in man topas2brisal and in the README: at the top of the folder of the",
    ".tar.gz, or, for the tools installed (as from the .deb), in",
    kInstalledReadme,
#endif
};

constexpr int kReportStatus = 1;

// The phrase carries no blank at its end: "can't open" and "a.inp" give "can't open a.inp".
int report_about(std::string_view what, std::string_view name) {
  report::write_report({{what, " ", name}});
  return kReportStatus;
}

}  // namespace

std::span<const std::string_view> help_lines() { return kHelpLines; }

int report_usage() {
  report::write_report({{"usage: topas2brisal in_file out_file "}, {"  "}});
  return kReportStatus;
}

int report_cannot_open(std::string_view name) { return report_about("can't open", name); }

int report_cannot_read(std::string_view name) { return report_about("can't read", name); }

int report_cannot_write(std::string_view name) { return report_about("can't write", name); }

// No file name exists here, so fixed words take its place: "can't write standard output".
int report_cannot_write_standard_output() { return report_cannot_write("standard output"); }

int report_no_keyword(std::string_view in_name, bool list_not_made_yet) {
  constexpr std::string_view kReport = "No hkl_m_d_th2 topas keyword in";
  // Without the hint the report is the phrase and the name alone; otherwise a second inner list
  // adds the advice to run TOPAS first. Both ways return the same status.
  if (!list_not_made_yet) return report_about(kReport, in_name);
  report::write_report({{kReport, " ", in_name},
                        {"Run TOPAS on it once: its output file lists the reflections after "
                         "\"load hkl_m_d_th2 I\"; give that file to topas2brisal."}});
  return kReportStatus;
}

}  // namespace topas2brisal
