// topas2brisal on TOPAS inputs in the layout of real ones: two phases, keywords kept in
// comments, and a Pawley input whose list TOPAS has yet to generate. Each shape is run beside
// the one that gives the same bytes as it always did.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "process_harness.h"
#include "topas2brisal_run.h"
#include "warning_texts.h"

namespace {

using test_support::ScratchDir;
using topas2brisal_test::expect_run;
using topas2brisal_test::another_list_warning;
using topas2brisal_test::header_warning;
using topas2brisal_test::run_in;
using topas2brisal_test::stop_warning;

using Lines = std::vector<std::string>;

// A reflection line of an input: three tabs, h, k, l, m in 4 columns, d in 11, two-theta in 15,
// then the intensity ("@" until it is named) and its start value.
std::string reflection(int j, std::string_view intensity) {
  char columns[64];
  std::snprintf(columns, sizeof columns, "\t\t\t%4d%4d%4d%4d%11.5f%15.5f ", j % 4, j % 3, 1, 8,
                5.81051 / j, 15.23622 + j);
  return std::string(columns) + std::string(intensity) + " " + std::to_string(100 + j) + ".5";
}

// The lines of a phase's block: the keyword line, "{", `count` reflections and "}". The first
// `named` reflections carry INT1, INT2, ..., the others "@".
Lines block(std::string_view keyword_line, int count, int named) {
  Lines lines = {std::string(keyword_line), "\t\t{"};
  for (int j = 1; j <= count; ++j) {
    lines.push_back(reflection(j, j <= named ? "INT" + std::to_string(j) : std::string("@")));
  }
  lines.emplace_back("\t\t}");
  return lines;
}

const std::string kKeywordLine = "\t\tload hkl_m_d_th2 I ";

// A Pawley input of two phases, the first with three reflections and the second with two;
// `first_named` and `second_named` say how many of each carry their name.
Lines two_phases(int first_named, int second_named) {
  Lines lines = {"' Pawley fit of two made-up phases", "gof 1", "iters 100000", "do_errors",
                 "C_matrix_normalized", "xdd data.xye", "\tbkg @  152.4 -31.7 12.9",
                 "\thkl_Is", "\t\tphase_name \"Smith's phase\"", "\t\tCubic(lp_a 9.7354)"};
  for (const std::string& line : block(kKeywordLine, 3, first_named)) lines.push_back(line);
  lines.insert(lines.end(), {"\thkl_Is", "\t\tphase_name \"second\"", "\t\tCubic(5.431)"});
  for (const std::string& line : block(kKeywordLine, 2, second_named)) lines.push_back(line);
  return lines;
}

std::string joined(const Lines& lines, std::string_view line_end) {
  std::string text;
  for (const std::string& line : lines) text += line + std::string(line_end);
  return text;
}

// The lines with `extra` inserted before line `number` (1-based).
Lines inserted(Lines lines, int number, const Lines& extra) {
  lines.insert(lines.begin() + (number - 1), extra.begin(), extra.end());
  return lines;
}

Lines replaced(Lines lines, int number, const std::string& line) {
  lines[static_cast<std::size_t>(number - 1)] = line;
  return lines;
}

// Line numbers in two_phases(): the first keyword line, and the second.
constexpr int kFirstKeyword = 11;
constexpr int kSecondKeyword = 20;

// An old list kept in comments, as users keep them.
const Lines kOldListInComments = {"\t\t' load hkl_m_d_th2 I", "\t\t' {",
                                  "'" + reflection(1, "@"), "\t\t' }"};

struct RealInputCase {
  const char* name;
  Lines input;
  Lines copy;
  std::string err;
};

const RealInputCase kRealInputCases[] = {
    {"TwoPhases", two_phases(0, 0), two_phases(3, 0), another_list_warning(kSecondKeyword)},
    // The second list in a comment is no list.
    {"SecondKeywordInAComment", replaced(two_phases(0, 0), kSecondKeyword, "\t\t'load hkl_m_d_th2 I"),
     replaced(two_phases(3, 0), kSecondKeyword, "\t\t'load hkl_m_d_th2 I"), ""},
    {"OldListInCommentsAboveTheList", inserted(two_phases(0, 0), kFirstKeyword, kOldListInComments),
     inserted(two_phases(3, 0), kFirstKeyword, kOldListInComments),
     another_list_warning(kSecondKeyword + 4)},
    {"KeywordBeforeItsComment",
     replaced(replaced(two_phases(0, 0), kSecondKeyword, "\t\t'load hkl_m_d_th2 I"),
              kFirstKeyword, kKeywordLine + "' the first phase"),
     replaced(replaced(two_phases(3, 0), kSecondKeyword, "\t\t'load hkl_m_d_th2 I"),
              kFirstKeyword, kKeywordLine + "' the first phase"),
     ""},
    // The first list runs into the second phase without its "}": the naming's warning first.
    {"SecondListWhereTheNamingStops",
     replaced(two_phases(0, 0), kFirstKeyword + 5, "\t\t" + kKeywordLine),
     replaced(two_phases(3, 0), kFirstKeyword + 5, "\t\t" + kKeywordLine),
     stop_warning(kFirstKeyword + 5, 3) + another_list_warning(kFirstKeyword + 5) +
         another_list_warning(kSecondKeyword)},
    // The keyword twice: the second line is the header line, and the "{" after it ends the
    // naming at once.
    {"SecondListOnTheHeaderLine", inserted(two_phases(0, 0), kFirstKeyword + 1, {kKeywordLine}),
     inserted(two_phases(0, 0), kFirstKeyword + 1, {kKeywordLine}),
     header_warning(kFirstKeyword + 1) + another_list_warning(kFirstKeyword + 1) +
         stop_warning(kFirstKeyword + 2, 0) + another_list_warning(kSecondKeyword + 1)},
};

TEST(Topas2brisalRealInputs, NameTheFirstListAndTellOfEveryOther) {
  for (const RealInputCase& c : kRealInputCases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::string input = joined(c.input, "\r\n");
    dir.make_entries({{"in.inp", input}});
    expect_run(run_in(dir, {"in.inp", "out.inp"}), 0, c.err, dir,
               {{"in.inp", input}, {"out.inp", joined(c.copy, "\r\n")}});
  }
}

// A Pawley input as users write it: an hkl_Is phase whose list TOPAS generates in its output.
const Lines kWithoutList = {"gof 1", "do_errors", "C_matrix_normalized", "xdd data.xye",
                            "\thkl_Is", "\t\tphase_name \"Smith's phase\"",
                            "\t\tspace_group \"P 21 21 21\"", "\t\tCubic(lp_a 9.7354)"};

struct NoListCase {
  const char* name;
  Lines input;
  std::string err;
};

const std::string kNoKeyword = "No hkl_m_d_th2 topas keyword in in.inp\r\n";

const NoListCase kNoListCases[] = {
    {"PhaseWithoutAList", kWithoutList,
     kNoKeyword +
         "Run TOPAS on it once: its output file lists the reflections after \"load hkl_m_d_th2 "
         "I\"; give that file to topas2brisal.\r\n"},
    {"PhaseOnlyInAComment", replaced(kWithoutList, 5, "\t'hkl_Is"), kNoKeyword},
    {"PhaseAndListOnlyInComments", inserted(replaced(kWithoutList, 5, "\t'hkl_Is"), 9,
                                            kOldListInComments),
     kNoKeyword},
};

TEST(Topas2brisalRealInputs, WithoutAListSayHowToGetOne) {
  for (const NoListCase& c : kNoListCases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::string input = joined(c.input, "\n");
    dir.make_entries({{"in.inp", input}});
    expect_run(run_in(dir, {"in.inp", "out.inp"}), 1, c.err, dir,
               {{"in.inp", input}, {"out.inp", joined(c.input, "\r\n")}});
  }
}

}  // namespace
