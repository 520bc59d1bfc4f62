// File names outside ASCII typed at the two prompts of the built hklextract, through a pipe.
// On Linux a name is its bytes. The Windows build reads each answer as UTF-8, or, for a line
// that is not UTF-8, in the ANSI code page (1252 under Wine, as on a Western system), and
// opens every file by its Unicode name. parameter_input.asc is read by the downstream program,
// a Windows program that opens names through the ANSI code page, so the Windows build writes
// the name there in that code page, or in UTF-8 with a warning when the code page cannot
// spell it.

#include <string>
#include <string_view>

#include "topas_fixture.h"

namespace driver_test {
namespace {

using test_support::Entries;
using test_support::RunResult;
using test_support::tools_under_wine;

struct NamesCase {
  const char* what;
  std::string topas_name;       // as typed
  std::string reflection_name;  // as typed
  std::string topas_file;       // the file the run must read
  std::string reflection_file;  // the file the run must write
  // parameter_input.asc under Windows: the name in code page 1252; empty when 1252 cannot
  // spell it, so that the name goes there in UTF-8, with the warning.
  std::string name_in_code_page;
};

const NamesCase kNames[] = {
    {"Umlaut", "Müller.out", "out_ü.hkl", "Müller.out", "out_ü.hkl", "out_\xFC.hkl"},
    {"Greek", "δ.out", "out_δ.hkl", "δ.out", "out_δ.hkl", ""},
    {"Japanese", "結果.out", "結果 ü.hkl", "結果.out", "結果 ü.hkl", ""},
    // Blanks around a typed name are kept in parameter_input.asc and the warning.
    {"BlanksAroundTheNames", " Müller δ 結果.out ", " out_ü.hkl", "Müller δ 結果.out", "out_ü.hkl",
     " out_\xFC.hkl"},
    {"BlanksAroundAGreekName", "Müller δ 結果.out", " out_δ.hkl ", "Müller δ 結果.out", "out_δ.hkl",
     ""},
};

TEST(UnicodeNames, OpenTheFilesTypedAndNameTheReflectionFileForTheDownstreamProgram) {
  for (const NamesCase& c : kNames) {
    SCOPED_TRACE(c.what);
    HklextractRun run;
    const std::string topas_output = join(standard::lines());
    run.write(c.topas_file, topas_output);
    const RunResult result = run.run("", c.topas_name + "\n" + c.reflection_name + "\no\n");

    const bool in_utf8 = !tools_under_wine() || c.name_in_code_page.empty();
    const std::string warning =
        tools_under_wine() && c.name_in_code_page.empty() ? utf8_name_warning(c.reflection_name)
                                                          : "";
    const Entries expected = {
        {c.topas_file, topas_output},
        {c.reflection_file, standard::records()},
        {"parameter_input.asc",
         expected_parameter_input(in_utf8 ? c.reflection_name : c.name_in_code_page, 'o')},
        {"advanced.asc", standard_advanced()},
    };
    expect_whole_run(result, run.folder(),
                     {0, both_prompts() + crystal_system_menu() + warning, "", expected});
  }
}

TEST(UnicodeNames, AMissingTopasOutputFileIsReportedByItsFullPathInUtf8) {
  HklextractRun run;
  const RunResult result = run.run("", "Fehlt_ü δ 結果.out\nout_ü.hkl\no\n");

  expect_whole_run(
      result, run.folder(),
      {29, both_prompts(),
       report_line(29, "file not found", 10, run.full_path("Fehlt_ü δ 結果.out")), Entries{}});
}

// The same file under a name outside ASCII: refused before anything is written.
TEST(UnicodeNames, AReflectionFileNamedAsTheTopasOutputIsRefused) {
  HklextractRun run;
  const std::string topas_output = join(standard::lines());
  run.write("Müller δ.out", topas_output);
  const RunResult result = run.run("", "Müller δ.out\n Müller δ.out\no\n");

  expect_whole_run(result, run.folder(),
                   {1,
                    both_prompts() + test_support::crlf_lines({
                                         "  ",
                                         " ---------ERROR----------",
                                         " The HKL file is the TOPAS file itself:  Müller δ.out",
                                         " give it another name and run this program again.",
                                     }),
                    "", Entries{{"Müller δ.out", topas_output}}});
}

// An answer file of an older Windows tool holds names in the ANSI code page: "ü" is the one
// byte 0xFC there, which is no UTF-8. The Windows build reads it as "ü"; on Linux it is that
// byte, a name like any other.
TEST(UnicodeNames, AnAnswerThatIsNotUtf8IsReadInTheAnsiCodePageOnWindows) {
  HklextractRun run;
  const std::string topas_output = join(standard::lines());
  const std::string topas_file = tools_under_wine() ? "Müller.out" : "M\xFCller.out";
  const std::string reflection_file = tools_under_wine() ? "out_ü.hkl" : "out_\xFC.hkl";
  run.write(topas_file, topas_output);
  const RunResult result = run.run("", "M\xFCller.out\nout_\xFC.hkl\no\n");

  const Entries expected = {
      {topas_file, topas_output},
      {reflection_file, standard::records()},
      {"parameter_input.asc", expected_parameter_input("out_\xFC.hkl", 'o')},
      {"advanced.asc", standard_advanced()},
  };
  expect_whole_run(result, run.folder(), {0, both_prompts() + crystal_system_menu(), "", expected});
}

}  // namespace
}  // namespace driver_test
