// File names outside ASCII on the command line of the built topas2brisal. On Linux a name is
// its bytes; the Windows build takes the characters of the wide command line, so under Wine
// the same UTF-8 names reach it as the characters ü, δ and 結果. Either way each name opens
// exactly the file it names, and standard error shows it as given, in UTF-8.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process_harness.h"
#include "topas2brisal_run.h"

namespace {

using test_support::crlf_lines;
using test_support::ScratchDir;
using topas2brisal_test::expect_cannot_open;
using topas2brisal_test::expect_run;
using topas2brisal_test::OpenFailureCase;
using topas2brisal_test::run_in;

const std::string kInput = "load hkl_m_d_th2 I\n{\n 1 0 0 2 @ 10\n}\n";
const std::string kNamedInput = crlf_lines({"load hkl_m_d_th2 I", "{", " 1 0 0 2 INT1 10", "}"});

struct NamesCase {
  const char* name;
  std::string in;
  std::string out;
};

const NamesCase kNames[] = {
    {"Umlaut", "Müller.inp", "Müller_named.inp"},
    // Greek and Japanese are outside the ANSI code page of a Western system.
    {"Greek", "δ.inp", "δ_named.inp"},
    {"Japanese", "結果.inp", "結果 named.inp"},
    {"AllInOneName", "Müller δ 結果.inp", "out.inp"},
};

TEST(Topas2brisalUnicodeName, ReadsAndWritesTheFilesNamed) {
  for (const NamesCase& c : kNames) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.write(c.in, kInput);
    expect_run(run_in(dir, {c.in, c.out}), 0, "", dir, {{c.in, kInput}, {c.out, kNamedInput}});
  }
}

// The Windows ANSI code page turns δ into d and 結果 into "??"; a name must never be replaced
// by such a look-alike, which would read another file.
const OpenFailureCase kMissing[] = {
    {"MissingInput",
     {{"out.inp", "old\n"}},
     {"Fehlt_ü δ 結果.inp", "out.inp"},
     "can't open Fehlt_ü δ 結果.inp"},
    {"LookAlikeOfTheMissingInputPresent",
     {{"d.inp", kInput}},
     {"δ.inp", "o.inp"},
     "can't open δ.inp"},
    {"OutputInAMissingFolder",
     {{"in.inp", kInput}},
     {"in.inp", "結果/out.inp"},
     "can't open 結果/out.inp"},
};

TEST(Topas2brisalUnicodeName, AFileThatIsNotThereIsReportedByItsName) {
  for (const OpenFailureCase& c : kMissing) {
    SCOPED_TRACE(c.name);
    expect_cannot_open(c);
  }
}

// A warning of the naming pass names the input too.
TEST(Topas2brisalUnicodeName, AWarningShowsTheNameAsGiven) {
  ScratchDir dir;
  const std::string input = "load hkl_m_d_th2 I {\n 1 0 0 2 @ 10\n}\n";
  dir.write("結果 δ.inp", input);
  expect_run(run_in(dir, {"結果 δ.inp", "out.inp"}), 0,
             crlf_lines({"Warning: line 2 of 結果 δ.inp after the hkl_m_d_th2 keyword is copied "
                         "without naming; put \"{\" on a line of its own there."}),
             dir,
             {{"結果 δ.inp", input},
              {"out.inp", crlf_lines({"load hkl_m_d_th2 I {", " 1 0 0 2 @ 10", "}"})}});
}

}  // namespace
