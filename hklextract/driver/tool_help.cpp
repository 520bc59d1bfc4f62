/*
 * Holds the help text as a constant table of lines and hands it out as a view, so showing it
 * builds no string. The last lines are chosen at compile time: Windows points to the README beside
 * the program, other platforms to the man page and the installed README, whose path comes from a
 * header included only there.
 */
#include "tool_help.h"

#ifndef _WIN32
#include "installed_readme.h"
#endif

namespace hkl {
namespace {

// One element is one line of output, without its line end. Keep the comma after each literal:
// without it the compiler joins two neighbours into one line and reports nothing. The text repeats
// facts held elsewhere and must change with them: the order of the questions in ask_file_names and
// ask_crystal_system, the letters of the menu, and the exit statuses, where 0 and 1 are
// kRunComplete and kRunIncomplete and a fatal error gives its own code.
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

}  // namespace

// The span refers to the static table, so it stays valid for the whole program and its length
// follows the table when lines are added or removed.
std::span<const std::string_view> help_lines() { return kHelpLines; }

}  // namespace hkl
