// Inputs too large for memory, met by runs whose address space is limited: a line of the TOPAS
// output file or a console answer that cannot be held ends the run with the fatal report of a
// failed read (code 39) at the unit being read, never with a crash, and leaves the files as any
// fatal report leaves them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "topas_fixture.h"

namespace driver_test {
namespace {

using test_support::Console;
using test_support::RunResult;

// Far below what the two inputs below would take to hold.
constexpr std::uint64_t kMemoryLimit = std::uint64_t{1} << 30;
// A sparse file: NUL bytes without a line end that take no room on the disk.
constexpr std::uint64_t kHugeFileSize = std::uint64_t{2} << 30;

constexpr std::string_view kReadError = "error during read";
constexpr std::string_view kOldRecords = "an older reflection file\r\n";
constexpr std::string_view kOldParameterInput = "an older parameter_input.asc\r\n";

class MemoryLimit : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string reason = test_support::memory_limit_unavailable_reason();
    if (!reason.empty()) GTEST_SKIP() << reason;
  }

  RunResult run_limited(std::string_view dialogue, Console console) const {
    return test_support::run_program(test_support::hklextract_path(), {}, dialogue,
                                     run_.folder().path(), test_support::FileAccess::kInherited,
                                     console, test_support::kRunTimeLimit, kMemoryLimit);
  }

  HklextractRun run_;
};

// Pass 1 reads the first line, which runs to the end of the file. The existing reflection file
// gets no record and keeps its contents.
TEST_F(MemoryLimit, ATopasOutputLineTooLongToHoldIsAReadErrorOfTheFile) {
  run_.write("huge.out", "");
  std::filesystem::resize_file(run_.folder().file("huge.out"), kHugeFileSize);
  run_.write("out.hkl", kOldRecords);
  const RunResult result = run_limited("huge.out\nout.hkl\no\n", Console::kPiped);

  EXPECT_EQ(result.exit_status, 39);
  EXPECT_EQ(result.out, both_prompts());
  EXPECT_EQ(result.err, report_line(39, kReadError, 10, run_.full_path("huge.out")));
  EXPECT_EQ(run_.file("out.hkl"), kOldRecords);
  EXPECT_FALSE(run_.file("parameter_input.asc"));
  EXPECT_FALSE(run_.file("advanced.asc"));
}

// Console input that never ends, after the answers typed before it: at the first prompt
// nothing has been opened yet; at the crystal-system question the reflection file is complete
// and the run-parameter files are still as they were.
struct EndlessCase {
  std::string_view what;
  std::string typed;  // before the endless bytes
  std::string out;
  std::optional<std::string> records;  // out.hkl afterwards
};
void PrintTo(const EndlessCase& c, std::ostream* os) { *os << c.what; }

class EndlessAnswer : public MemoryLimit, public ::testing::WithParamInterface<EndlessCase> {};

TEST_P(EndlessAnswer, IsAReadErrorOfTheConsole) {
  const EndlessCase& c = GetParam();
  run_.write("topas.out", join(standard::lines()));
  run_.write("parameter_input.asc", kOldParameterInput);
  const RunResult result = run_limited(c.typed, Console::kEndlessInput);

  EXPECT_EQ(result.exit_status, 39);
  EXPECT_EQ(result.out, c.out);
  EXPECT_EQ(result.err, report_line(39, kReadError, -4, "CONIN$"));
  EXPECT_EQ(run_.file("out.hkl"), c.records);
  EXPECT_EQ(run_.file("parameter_input.asc"), kOldParameterInput);
  EXPECT_FALSE(run_.file("advanced.asc"));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, EndlessAnswer,
    ::testing::Values(EndlessCase{"topas_file_name", "", first_prompt(), std::nullopt},
                      EndlessCase{"crystal_system", "topas.out\nout.hkl\n",
                                  both_prompts() + crystal_system_menu(), standard::records()}),
    ::testing::PrintToStringParamName());

}  // namespace
}  // namespace driver_test
