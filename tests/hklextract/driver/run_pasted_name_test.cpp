// File names pasted in quotes at the two prompts of the built hklextract, as Explorer's "Copy as
// path", a file dropped on a Windows console ("...") or on a Linux terminal ('...') give them:
// the run is the one of the name between the quotes, in the files it opens, in its reports and
// in parameter_input.asc. Quotes that do not stand around the whole name are part of it.

#include <string>

#include "topas_fixture.h"

namespace driver_test {
namespace {

using test_support::Entries;
using test_support::RunResult;
using test_support::tools_under_wine;

struct PastedCase {
  const char* what;
  std::string topas_typed;
  std::string reflection_typed;
  std::string topas_file;
  std::string reflection_file;
  std::string reflection_meant;  // as parameter_input.asc holds it, in UTF-8
};

const PastedCase kPastedCases[] = {
    {"DoubleQuotes", "\"My run ü.out\"", "\"out ü.hkl\"", "My run ü.out", "out ü.hkl",
     "out ü.hkl"},
    {"SingleQuotesWithBlanksAround", "  'My run ü.out' ", " 'out ü.hkl'  ", "My run ü.out",
     "out ü.hkl", "out ü.hkl"},
    // Blanks inside the quotes are as if typed without them: ignored when opening, kept in print.
    {"BlanksInsideTheQuotes", "\" My run ü.out\"", "'out ü.hkl '", "My run ü.out", "out ü.hkl",
     "out ü.hkl "},
    {"OtherQuotesInside", "\"it's ü.out\"", "\"out 'ü'.hkl\"", "it's ü.out", "out 'ü'.hkl",
     "out 'ü'.hkl"},
};

// parameter_input.asc: the Windows build writes the name in the ANSI code page (ü as 0xFC).
std::string parameter_input_of(std::string name) {
  if (tools_under_wine()) {
    for (std::size_t at = name.find("ü"); at != std::string::npos; at = name.find("ü")) {
      name.replace(at, 2, "\xFC");
    }
  }
  return expected_parameter_input(name, 'o');
}

TEST(PastedNames, InQuotesAreTheNamesBetweenThem) {
  for (const PastedCase& c : kPastedCases) {
    SCOPED_TRACE(c.what);
    HklextractRun run;
    const std::string topas_output = join(standard::lines());
    run.write(c.topas_file, topas_output);
    const RunResult result = run.run("", c.topas_typed + "\n" + c.reflection_typed + "\no\n");

    const Entries expected = {
        {c.topas_file, topas_output},
        {c.reflection_file, standard::records()},
        {"parameter_input.asc", parameter_input_of(c.reflection_meant)},
        {"advanced.asc", standard_advanced()},
    };
    expect_whole_run(result, run.folder(),
                     {0, both_prompts() + crystal_system_menu(), "", expected});
  }
}

// A full path as "Copy as path" gives it: on drive Z: under Wine, from / on Linux.
TEST(PastedNames, AFullPathInQuotesIsThatPath) {
  HklextractRun run;
  const std::string topas_output = join(standard::lines());
  run.write("My run.out", topas_output);
  const std::string reflection_path = run.full_path("out 1.hkl");
  const RunResult result = run.run(
      "", "\"" + run.full_path("My run.out") + "\"\n\"" + reflection_path + "\"\no\n");

  const Entries expected = {
      {"My run.out", topas_output},
      {"out 1.hkl", standard::records()},
      {"parameter_input.asc", expected_parameter_input(reflection_path, 'o')},
      {"advanced.asc", standard_advanced()},
  };
  expect_whole_run(result, run.folder(), {0, both_prompts() + crystal_system_menu(), "", expected});
}

// The reports show the name without its quotes.
TEST(PastedNames, ReportsShowTheNameBetweenTheQuotes) {
  {
    SCOPED_TRACE("missing TOPAS output file");
    HklextractRun run;
    const RunResult result = run.run("", "\"Fehlt ü.out\"\nout.hkl\no\n");
    expect_whole_run(
        result, run.folder(),
        {29, both_prompts(), report_line(29, "file not found", 10, run.full_path("Fehlt ü.out")),
         Entries{}});
  }
  {
    SCOPED_TRACE("missing keyword");
    HklextractRun run;
    const std::string topas_output = join(replaced(standard::lines(), standard::kListKeyword, {}));
    const RunResult result = run.run(topas_output, "'topas.out'\n\"out.hkl\"\no\n");
    expect_whole_run(result, run.folder(),
                     {1,
                      both_prompts() +
                          test_support::crlf_lines({
                              "  ",
                              " ---------ERROR----------",
                              " Topas keywork, hkl_m_d_th2, must be present in "
                              "topas.out",
                          }) +
                          lacks_list_of_input(),
                      "", Entries{{"topas.out", topas_output}, {"out.hkl", ""}}});
  }
}

// Quotes that do not enclose the whole name, blanks around it aside, are part of it, as
// before: the file is not found (Linux), or the name is refused (Windows forbids " and the tab
// in names).
TEST(PastedNames, QuotesThatDoNotEncloseTheNameArePartOfIt) {
  struct UnpairedCase {
    std::string typed;
    std::string opened;  // the name of the file looked for: the typed one, blanks around it aside
    bool refused_on_windows;
  };
  const UnpairedCase cases[] = {
      {"'topas.out", "'topas.out", false},
      {"topas.out'", "topas.out'", false},
      {"'", "'", false},
      {"  '  ", "'", false},
      {"'topas.out\"", "'topas.out\"", true},
      {"\"", "\"", true},
      {"\"topas.out", "\"topas.out", true},
      {"\t'topas.out'", "\t'topas.out'", true},
      {"to\"pa\"s.out", "to\"pa\"s.out", true},
  };
  for (const UnpairedCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.typed));
    HklextractRun run;
    const std::string topas_output = join(standard::lines());
    const RunResult result = run.run(topas_output, c.typed + "\nout.hkl\no\n");
    const bool refused = tools_under_wine() && c.refused_on_windows;
    expect_whole_run(result, run.folder(),
                     {refused ? 43 : 29, both_prompts(),
                      report_line(refused ? 43 : 29,
                                  refused ? "file name specification error" : "file not found", 10,
                                  run.full_path(c.opened)),
                      Entries{{"topas.out", topas_output}}});
  }
}

}  // namespace
}  // namespace driver_test
