/*
 * Keeps the help as a constant table and gives callers a read-only span over it, so no text is
 * built or copied at run time. An empty entry stands for a blank line. Just the closing lines
 * depend on the platform, and that choice is made at compile time.
 */
#include "tool_help.h"

#include <string_view>

#ifndef _WIN32
#include "installed_readme.h"
#endif

namespace topas2brisal {
namespace {

// The array takes its length from its entries, so a line can be added without a count to update.
// Keep the comma after each entry: adjacent literals join, so two lines of help would silently
// become one.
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

}  // namespace

// The span takes its length from the array, whose static storage keeps it valid for the whole run.
std::span<const std::string_view> help_lines() { return kHelpLines; }

}  // namespace topas2brisal
