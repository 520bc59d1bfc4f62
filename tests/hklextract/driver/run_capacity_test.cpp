// Inputs beyond the sizes that hklextract sets aside at the start: they are kept whole, not
// cut or refused.

#include <algorithm>
#include <optional>
#include <string>

#include "topas_fixture.h"

namespace driver_test {
namespace {

using test_support::crlf_lines;
using test_support::RunResult;

TEST(BeyondCapacity, AReflectionFileNameOf150CharactersIsKeptWhole) {
  const std::string name = std::string(146, 'r') + ".hkl";
  HklextractRun run;
  const std::string topas_output = join(standard::lines());
  test_support::Entries folder = standard_run_folder(topas_output);
  folder.erase("out.hkl");
  folder[name] = standard::records();
  folder["parameter_input.asc"] = expected_parameter_input(name, 'o');
  expect_whole_run(run.run(topas_output, "topas.out\n" + name + "\no\n"), run.folder(),
                   {0, both_prompts() + crystal_system_menu(), "", folder});
}

TEST(BeyondCapacity, LinesLongerThan400030CharactersAreReadWhole) {
  // Cut at the capacity, the first line would leave a gof line of 7.5 behind, and the
  // reflection line would lose its value.
  const std::string long_comment = "'" + std::string(400029, 'x') + "gof  7.5";
  const std::string long_reflection =
      reflection_line(1, 0, 0, 6, "INT1", std::string(400100, ' ') + "1234.5678`_23.4567");
  Lines lines = replaced(standard::lines(), standard::kReflection[0], long_reflection);
  lines.insert(lines.begin(), long_comment);
  HklextractRun run;
  const std::string topas_output = join(lines);
  expect_whole_run(run.run(topas_output, kStandardDialogue), run.folder(),
                   {0, both_prompts() + crystal_system_menu(), "", standard_run_folder(topas_output)});
}

// The runs below check the reflection file alone: it has ten million characters, and a whole
// folder that differs would be printed in full.

// 90003 reflections from first row 9999 make a column count of 100001: more reflections than
// 5000 and more columns than 100000 (the rows are then longer than 400030 characters too).
const GeneratedRefinement kBeyondStore{90003, 9999, 3};

TEST(BeyondCapacity, MoreReflectionsAndColumnsThanTheStoreSetsAside) {
  HklextractRun run;
  const RunResult result = run.run(join(kBeyondStore.lines()), kStandardDialogue);

  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.err, "");
  const std::optional<std::string> written = run.file("out.hkl");
  const std::string expected = kBeyondStore.records();
  ASSERT_TRUE(written);
  EXPECT_EQ(written->size(), expected.size());
  // The first difference only: the file has ten million characters.
  const auto differs =
      std::mismatch(written->begin(), written->end(), expected.begin(), expected.end()).first;
  const std::size_t record = static_cast<std::size_t>(differs - written->begin()) / 118;
  EXPECT_EQ(written->substr(record * 118, 118), expected.substr(record * 118, 118))
      << "record " << record + 1;
}

TEST(BeyondCapacity, ARowWithoutItsColumn100001EndsTheRun) {
  std::string short_row = kBeyondStore.int_row(3);
  short_row.resize(short_row.size() - 4);
  const Lines lines = replaced(kBeyondStore.lines(), kBeyondStore.int_row(3), short_row);
  HklextractRun run;
  const RunResult result = run.run(join(lines), kStandardDialogue);

  EXPECT_EQ(result.exit_status, 24);
  EXPECT_EQ(result.err,
            report_line(24, "end-of-file during read", -5, "Internal List-Directed Read") +
                crlf_lines({"  in " + run.full_path("topas.out") + ", line " +
                            std::to_string(line_number(lines, short_row)) + ": \"    \""}));
  EXPECT_EQ(run.file("out.hkl"), "");
}

}  // namespace
}  // namespace driver_test
