// The built topas2brisal run in a fresh folder: its reports, exit statuses and every file
// it leaves, byte for byte.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "process_harness.h"
#include "topas2brisal_run.h"
#include "warning_texts.h"

namespace {

using test_support::crlf_lines;
using test_support::Entries;
using test_support::FileAccess;
using test_support::ScratchDir;
using topas2brisal_test::expect_cannot_open;
using topas2brisal_test::expect_run;
using topas2brisal_test::OpenFailureCase;
using topas2brisal_test::header_warning;
using topas2brisal_test::run_in;
using topas2brisal_test::stop_warning;

// The second line is two blanks because the usage text ends in "\n" and fatal_report then adds a
// blank and its argument, which is itself " ".
const std::string kUsageReport = crlf_lines({"usage: topas2brisal in_file out_file ", "  "});
const std::string kInput = "r_wp 0\nload hkl_m_d_th2 I\n{\n 1 0 0 2 @ 10\n}\n";
// The copy of kInput: the "@" becomes INT1, the 10 after it stays, and the bare "\n" line ends
// come out as CR LF.
const std::string kNamedInput =
    crlf_lines({"r_wp 0", "load hkl_m_d_th2 I", "{", " 1 0 0 2 INT1 10", "}"});

// The old output is 1000 bytes and the new copy only 52, so a run that wrote over the file without
// emptying it would leave a tail of "o" behind.
TEST(Topas2brisalRun, ReplacesAnExistingOutputFile) {
  ScratchDir dir;
  dir.make_entries({{"in.inp", kInput}, {"out.inp", std::string(1000, 'o')}});
  expect_run(run_in(dir, {"in.inp", "out.inp"}), 0, "", dir,
             {{"in.inp", kInput}, {"out.inp", kNamedInput}});
}

TEST(Topas2brisalRun, AcceptsAbsolutePaths) {
  ScratchDir dir;
  dir.make_entries({{"in.inp", kInput}});
  expect_run(run_in(dir, {dir.file("in.inp").string(), dir.file("out.inp").string()}), 0, "", dir,
             {{"in.inp", kInput}, {"out.inp", kNamedInput}});
}

// Layouts in which TOPAS would refine intensities that have no name: the copy is the same as
// ever, standard error says where the naming and the list part ways, and the status stays 0.
// "{" on the keyword line and a blank line in the list.
const std::string kBothPitfalls =
    "load hkl_m_d_th2 I {\n 1 0 0 2 @ 10\n 1 1 0 2 @ 20\n\n 1 1 1 2 @ 30\n}\n";

// `err` is the whole of standard error, so an empty one demands that the run warns about nothing.
struct LayoutCase {
  const char* name;
  std::string input;
  std::string copy;
  std::string err;
};

const LayoutCase kLayoutCases[] = {
    {"UsualLayout", kInput, kNamedInput, ""},
    {"CommentLineInTheList",
     "load hkl_m_d_th2 I\n{\n 1 0 0 2 @ 10\n ' weak ones\n 1 1 1 2 @ 30\n}\n",
     crlf_lines({"load hkl_m_d_th2 I", "{", " 1 0 0 2 INT1 10", " ' weak ones", " 1 1 1 2 @ 30",
                 "}"}),
     stop_warning(4, 1)},
    {"BlankLineInTheList",
     "r_wp 0\r\nload hkl_m_d_th2 I\r\n{\r\n 1 0 0 2 @ 10\r\n 1 1 0 2 @ 20\r\n\r\n"
     " 1 1 1 2 @ 30\r\n}\r\n",
     crlf_lines({"r_wp 0", "load hkl_m_d_th2 I", "{", " 1 0 0 2 INT1 10", " 1 1 0 2 INT2 20", "",
                 " 1 1 1 2 @ 30", "}"}),
     stop_warning(6, 2)},
    {"BraceOnTheKeywordLine", "load hkl_m_d_th2 I {\n 1 0 0 2 @ 10\n 1 1 0 2 @ 20\n}\n",
     crlf_lines({"load hkl_m_d_th2 I {", " 1 0 0 2 @ 10", " 1 1 0 2 INT1 20", "}"}),
     header_warning(2)},
    {"ReflectionOnTheBraceLine", "r_wp 0\nload hkl_m_d_th2 I\n\t{ 1 0 0 2 @ 10\n 1 1 0 2 @ 20\n}\n",
     crlf_lines({"r_wp 0", "load hkl_m_d_th2 I", "\t{ 1 0 0 2 @ 10", " 1 1 0 2 INT1 20", "}"}),
     header_warning(3)},
    {"BraceOnTheLastReflectionLine",
     "load hkl_m_d_th2 I\n{\n 1 0 0 2 @ 10\n 1 1 0 2 @ 20 }\n\nxdd b.xye\n",
     crlf_lines({"load hkl_m_d_th2 I", "{", " 1 0 0 2 INT1 10", " 1 1 0 2 INT2 20 }", "",
                 "xdd b.xye"}),
     ""},
    {"ListEndsWithTheFile", "load hkl_m_d_th2 I\n{\n 1 0 0 2 @ 10\n 1 1 0 2 @ 20",
     crlf_lines({"load hkl_m_d_th2 I", "{", " 1 0 0 2 INT1 10", " 1 1 0 2 INT2 20"}), ""},
    {"BothWarnings", kBothPitfalls,
     crlf_lines({"load hkl_m_d_th2 I {", " 1 0 0 2 @ 10", " 1 1 0 2 INT1 20", "",
                 " 1 1 1 2 @ 30", "}"}),
     header_warning(2) + stop_warning(4, 1)},
    {"NothingNamed", "load hkl_m_d_th2 I\n{\n' strong ones\n 1 0 0 2 @ 10\n}\n",
     crlf_lines({"load hkl_m_d_th2 I", "{", "' strong ones", " 1 0 0 2 @ 10", "}"}),
     stop_warning(3, 0)},
};

// A warning leaves the exit status at 0 and the copy complete: lines after the stop keep their "@"
// but are still written.
TEST(Topas2brisalRun, WarnsWhereTheNamingAndTheListPartWays) {
  for (const LayoutCase& c : kLayoutCases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.make_entries({{"in.inp", c.input}});
    expect_run(run_in(dir, {"in.inp", "out.inp"}), 0, c.err, dir,
               {{"in.inp", c.input}, {"out.inp", c.copy}});
  }
}

// Neither no argument nor three is accepted. A single one is left out here because it is taken as
// a dropped file. in.inp exists, so the run with three arguments can fail only by their number,
// and the folder must hold no new file afterwards.
TEST(Topas2brisalReport, UsageUnlessThereAreOneOrTwoArguments) {
  const std::vector<std::vector<std::string>> argument_lists = {
      {}, {"in.inp", "out.inp", "extra.inp"}};
  for (const auto& arguments : argument_lists) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    ScratchDir dir;
    dir.make_entries({{"in.inp", kInput}});
    expect_run(run_in(dir, arguments), 1, kUsageReport, dir, {{"in.inp", kInput}});
  }
}

// The input is opened before the output, which fixes both what is reported and what survives: a
// missing input leaves an old out.inp as it was and creates none, and when neither name can be
// opened only the input is reported. The folder given as input is refused by a check of its own,
// since on Linux opening a folder for reading can succeed and fail only at the first read.
const OpenFailureCase kOpenFailureCases[] = {
    {"MissingInputLeavesOutputAlone",
     {{"out.inp", "old\n"}},
     {"missing.inp", "out.inp"},
     "can't open missing.inp"},
    {"MissingInputCreatesNoOutput", {}, {"missing.inp", "out.inp"}, "can't open missing.inp"},
    {"InputIsAFolder", {{"data/", ""}}, {"data", "out.inp"}, "can't open data"},
    {"InputIsOpenedFirst", {}, {"missing.inp", "nowhere/out.inp"}, "can't open missing.inp"},
    {"OutputInAMissingFolder",
     {{"in.inp", kInput}},
     {"in.inp", "nowhere/out.inp"},
     "can't open nowhere/out.inp"},
    {"OutputIsAFolder", {{"in.inp", kInput}, {"out/", ""}}, {"in.inp", "out"}, "can't open out"},
};

TEST(Topas2brisalReport, CannotOpenNamesTheFile) {
  for (const OpenFailureCase& c : kOpenFailureCases) {
    SCOPED_TRACE(c.name);
    expect_cannot_open(c);
  }
}

// The superuser reads a file whatever its permission bits say, so this run has to be made as an
// ordinary user, and the test is skipped where that cannot be done.
TEST(Topas2brisalReport, CannotOpenAnInputWithoutReadPermission) {
  if (const std::string reason = test_support::ordinary_user_unavailable_reason();
      !reason.empty()) {
    GTEST_SKIP() << reason;
  }
  // in.inp loses all its permissions for the run alone; the old out.inp must survive, as the
  // failure comes before the output is opened and emptied.
  expect_cannot_open({"UnreadableInput",
                      {{"in.inp", kInput}, {"out.inp", "old\n"}},
                      {"in.inp", "out.inp"},
                      "can't open in.inp"},
                     FileAccess::kOrdinaryUser, "in.inp", std::filesystem::perms::none);
}

// `copy` is what out.inp must hold although the run ends with status 1. In FullCopy the two blanks
// after "load" keep the line from matching the keyword, so the "@ 5" below stays unnamed, and the
// last line gains the line end it lacked.
struct NoKeywordCase {
  const char* name;
  std::string input;
  std::string copy;
};

// The output is still a full copy, so the user sees what was searched.
const NoKeywordCase kNoKeywordCases[] = {
    {"FullCopy", "bkg @ 1 2\r\nload  hkl_m_d_th2 I\n{\n@ 5",
     "bkg @ 1 2\r\nload  hkl_m_d_th2 I\r\n{\r\n@ 5\r\n"},
    {"EmptyInput", "", ""},
};

// The output is emptied when it is opened, before the search begins, so "old contents" is gone
// even for an empty input, which leaves an empty file.
TEST(Topas2brisalReport, NoKeywordNamesTheInput) {
  for (const NoKeywordCase& c : kNoKeywordCases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.make_entries({{"in.inp", c.input}, {"out.inp", "old contents\n"}});
    expect_run(run_in(dir, {"in.inp", "out.inp"}), 1,
               crlf_lines({"No hkl_m_d_th2 topas keyword in in.inp"}), dir,
               {{"in.inp", c.input}, {"out.inp", c.copy}});
  }
}

// No line reaches the output, so none is warned about, however the input is laid out.
TEST(Topas2brisalReport, CannotWriteNamesTheOutput) {
  // /dev/full can be opened like a file but refuses what is written to it, which gets the run past
  // the opening and into the write failure.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  // kInput would give no warning anyway; kBothPitfalls gives two when its copy can be written, so
  // it shows that they are held back here.
  for (const std::string& input : {kInput, kBothPitfalls}) {
    SCOPED_TRACE(input);
    ScratchDir dir;
    dir.make_entries({{"in.inp", input}});
    expect_run(run_in(dir, {"in.inp", "/dev/full"}), 1, crlf_lines({"can't write /dev/full"}),
               dir, {{"in.inp", input}});
  }
}

}  // namespace
