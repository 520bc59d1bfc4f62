// Memory that runs out. Inputs too large for memory, met by runs whose address space is
// limited: a line of the TOPAS output file or a console answer that cannot be held ends the run
// with the fatal report of a failed read (code 39) at the unit being read, never with a crash,
// and leaves the files as any fatal report leaves them. And memory that runs out at any one
// allocation of a run: the report names the file read or written at that point, a file being
// written as a failed write (code 38), and no file is left cut.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "table_case.h"
#include "topas_fixture.h"

namespace driver_test {
namespace {

using test_support::PrintTo;

using test_support::Console;
using test_support::Entries;
using test_support::crlf_lines;
using test_support::RunResult;

// Far below what the two inputs below would take to hold.
constexpr std::uint64_t kMemoryLimit = std::uint64_t{1} << 30;
// A sparse file: NUL bytes without a line end that take no room on the disk.
constexpr std::uint64_t kHugeFileSize = std::uint64_t{2} << 30;

constexpr std::string_view kReadError = "error during read";
constexpr std::string_view kWriteError = "error during write";
constexpr std::string_view kOldRecords = "an older reflection file\r\n";
constexpr std::string_view kOldParameterInput = "an older parameter_input.asc\r\n";
constexpr std::string_view kOldAdvanced = "an older advanced.asc\r\n";

// A sign of the program itself: anything on standard output (its prompts, its version) or
// standard error in the form of its fatal report. It writes nothing before its main.
bool shows_the_program(const RunResult& result) {
  return !result.out.empty() || result.err.starts_with("iodiag: ");
}

// An end that may come before main, from the machine: status 127, which the program never
// gives, but the dynamic loader does when it cannot map a library or allocate the first
// thread's TLS ("error while loading shared libraries", "cannot allocate TLS data structures
// for initial thread": which one, and at which limit, differs from machine to machine), and so
// does the harness when exec fails; or a signal with nothing said, as from the kernel when exec
// fails past the point of no return (seen below about 1.7 MB).
bool may_have_ended_before_main(const RunResult& result) {
  return !shows_the_program(result) &&
         (result.exit_status == 127 || (result.exit_status == -1 && result.err.empty()));
}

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

class EndlessAnswer : public MemoryLimit, public ::testing::WithParamInterface<EndlessCase> {};

TEST_P(EndlessAnswer, IsAReadErrorOfTheConsole) {
  const EndlessCase& c = GetParam();
  const std::string topas_output = join(standard::lines());
  run_.write("topas.out", topas_output);
  run_.write("parameter_input.asc", kOldParameterInput);
  const RunResult result = run_limited(c.typed, Console::kEndlessInput);

  test_support::Entries folder = {{"topas.out", topas_output},
                                  {"parameter_input.asc", std::string(kOldParameterInput)}};
  if (c.records) folder["out.hkl"] = *c.records;
  expect_whole_run(result, run_.folder(),
                   {39, c.out, report_line(39, kReadError, -4, "CONIN$"), folder});
}

INSTANTIATE_TEST_SUITE_P(
    Answers, EndlessAnswer,
    ::testing::Values(EndlessCase{"topas_file_name", "", first_prompt(), std::nullopt},
                      EndlessCase{"crystal_system", "topas.out\nout.hkl\n",
                                  both_prompts() + crystal_system_menu(), standard::records()}),
    ::testing::PrintToStringParamName());


// ---- The n-th allocation of a run fails, for every n ----

// Where the run was when its allocation failed, as its report names it (the unit and the file),
// and what every file of the folder must then hold: each complete, as a full run writes it, or
// as it was before the run.
struct Stage {
  std::string_view what;
  int code;
  int channel;
  std::string_view file;  // in the folder; empty for the console
  bool records_written, parameter_input_written, advanced_written;
};

const Stage kStages[] = {
    // The dialogue of the names, before the TOPAS output file is open.
    {"console_before_the_files", 39, -4, "", false, false, false},
    {"topas_file", 39, 10, "topas.out", false, false, false},
    // Looking up the names of the files to write, opening the reflection file or rendering its
    // first record: its old records not cut.
    {"reflection_file", 38, 11, "out.hkl", false, false, false},
    {"console_at_the_crystal_system", 39, -4, "", true, false, false},
    {"parameter_input", 38, 13, "parameter_input.asc", true, false, false},
    {"advanced", 38, 13, "advanced.asc", true, true, false},
};

// The tool with the allocation shim preloaded, failing `allocation` (0: none) and writing the
// numbers of allocations it made to `count_file`.
RunResult run_failing(const HklextractRun& run, long allocation,
                      const std::filesystem::path& count_file, bool and_after = false,
                      const std::vector<std::string>& arguments = {}) {
  const test_support::ScopedVariable preload("LD_PRELOAD", FAIL_ALLOCATION_SHIM);
  const test_support::ScopedVariable failing("TOPAS_TOOLS_TEST_FAIL_ALLOCATION",
                                             std::to_string(allocation) + (and_after ? "+" : ""));
  const test_support::ScopedVariable count("TOPAS_TOOLS_TEST_ALLOCATION_COUNT",
                                           count_file.string());
  return test_support::run_program(test_support::hklextract_path(), arguments,
                                   arguments.empty() ? kStandardDialogue : "", run.folder().path());
}

// How many allocations a run made, and how many of them before its main: the C++ runtime's own
// (among them its reserve for exceptions) and the static objects'. The failure of one of those
// is the runtime's, which no program can report: it has not started yet.
struct AllocationCount {
  long total = 0;
  long before_main = -1;  // -1: the shim did not see main
};

AllocationCount allocation_count(const std::filesystem::path& count_file) {
  std::ifstream file(count_file);
  AllocationCount count;
  file >> count.total >> count.before_main;
  return count;
}

// A run whose failed allocation came before main and that shows no sign of the program.
bool ended_in_the_runtime(long failed_allocation, const AllocationCount& count,
                          const RunResult& result) {
  return failed_allocation <= count.before_main && !shows_the_program(result);
}

// The one line of a fatal report of memory that ran out: a failed read or write, at a unit and
// its file, ended with CR LF, and nothing after it.
bool is_one_report_line_of_memory(const std::string& err) {
  const bool read = err.starts_with("iodiag: severe (39): error during read, unit ");
  const bool write = err.starts_with("iodiag: severe (38): error during write, unit ");
  return (read || write) && err.find(", file ") != std::string::npos &&
         err.find("\r\n") == err.size() - 2;
}

// Runs whose allocations fail as the test chooses, through the shim, which counts them too.
class FailedAllocation : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test_support::launcher_in_use()) {
      GTEST_SKIP() << "the allocation shim is preloaded into Linux programs; a launcher runs "
                      "another kind";
    }
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's own operator new and delete cannot be replaced by a "
                    "preload";
#endif
  }

  const test_support::ScratchDir counts_;
  const std::filesystem::path count_file = counts_.file("allocations");
};

// Each run starts from a folder with a reflection file and both run-parameter files of an
// earlier run, so that a file cut by the run shows.
TEST_F(FailedAllocation, IsReportedAtTheFileItConcernsAndLeavesNoFileCut) {
  const Entries before = {{"topas.out", join(standard::lines())},
                          {"out.hkl", std::string(kOldRecords)},
                          {"parameter_input.asc", std::string(kOldParameterInput)},
                          {"advanced.asc", std::string(kOldAdvanced)}};
  const std::string full_out = both_prompts() + crystal_system_menu();
  AllocationCount allocations;
  {
    HklextractRun run;
    run.folder().make_entries(before);
    const RunResult result = run_failing(run, 0, count_file);
    ASSERT_EQ(result.exit_status, 0) << result.err;
    allocations = allocation_count(count_file);
    ASSERT_GT(allocations.total, 0) << "the shim was not preloaded";
    ASSERT_GE(allocations.before_main, 0) << "the shim did not see the program's main";
  }
  std::set<std::string_view> stages_met;
  for (long n = 1; n <= allocations.total; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(allocations.total));
    HklextractRun run;
    run.folder().make_entries(before);
    const RunResult result = run_failing(run, n, count_file);
    // The runtime's failure, before the tool starts, tells nothing of the tool.
    if (ended_in_the_runtime(n, allocations, result)) continue;
    const Entries after = run.folder().entries();
    const auto folder_after = [&](const Stage& stage) {
      return Entries{{"topas.out", join(standard::lines())},
                     {"out.hkl", stage.records_written ? standard::records()
                                                       : std::string(kOldRecords)},
                     {"parameter_input.asc", stage.parameter_input_written
                                                 ? expected_parameter_input("out.hkl", 'o')
                                                 : std::string(kOldParameterInput)},
                     {"advanced.asc",
                      stage.advanced_written ? standard_advanced() : std::string(kOldAdvanced)}};
    };
    // An allocation whose failure the run can do without ends it as usual.
    if (result.exit_status == 0) {
      EXPECT_EQ(result.out, full_out);
      EXPECT_EQ(result.err, "");
      EXPECT_EQ(after, folder_after({"full_run", 0, 0, "", true, true, true}));
      continue;
    }
    bool reported = false;
    const Stage* stage = nullptr;
    for (const Stage& s : kStages) {
      const std::string label = s.file.empty() ? "CONIN$" : run.full_path(s.file);
      if (result.exit_status == s.code &&
          result.err == report_line(s.code, s.code == 38 ? kWriteError : kReadError, s.channel,
                                    label)) {
        reported = true;
        if (after == folder_after(s)) stage = &s;
      }
    }
    ASSERT_TRUE(reported) << "exit status " << result.exit_status << ", out:\n"
                          << result.out << "err:\n" << result.err;
    EXPECT_NE(stage, nullptr) << "a file cut or written where the report does not say so: "
                              << ::testing::PrintToString(after);
    if (stage != nullptr) stages_met.insert(stage->what);
    EXPECT_TRUE(full_out.starts_with(result.out)) << result.out;
  }
  // Every stage of the run was met by some allocation.
  for (const Stage& s : kStages) EXPECT_TRUE(stages_met.contains(s.what)) << s.what;
}

// Memory used up from the very start: address spaces of 3 to 9 MB, in which the C++ runtime
// may find no room even for its reserve for exceptions. Each run ends as usual or with one report
// line of memory, at the console's unit or the unit then in use; never with an abort. A limit
// in which the program cannot even be loaded is passed over, told by the program's own sign:
// the run shows none and ended as the loader ends, and --version, whose longer command line
// needs no less room before main, shows none either at that limit. Where --version runs, the
// run's end is the program's.
TEST_F(MemoryLimit, UsedUpFromTheStartIsOneReportLine) {
  run_.write("topas.out", join(standard::lines()));
  const auto run_under = [&](const std::vector<std::string>& arguments, std::uint64_t limit) {
    return test_support::run_program(test_support::hklextract_path(), arguments,
                                     kStandardDialogue, run_.folder().path(),
                                     test_support::FileAccess::kInherited, Console::kPiped,
                                     test_support::kRunTimeLimit, limit);
  };
  int started = 0;
  // In steps of 64 KB: the point where the runtime's reserve no longer fits is a narrow one.
  for (std::uint64_t limit = std::uint64_t{3} << 20; limit <= std::uint64_t{9} << 20;
       limit += std::uint64_t{64} << 10) {
    {
      SCOPED_TRACE(std::to_string(limit) + " bytes");
      const RunResult result = run_under({}, limit);
      if (may_have_ended_before_main(result) &&
          !shows_the_program(run_under({"--version"}, limit))) {
        continue;
      }
      ++started;
      if (result.exit_status == 0) {
        EXPECT_EQ(result.err, "");
        continue;
      }
      EXPECT_TRUE(result.exit_status == 38 || result.exit_status == 39)
          << "exit status " << result.exit_status << ", err:\n" << result.err;
      EXPECT_TRUE(is_one_report_line_of_memory(result.err)) << result.err;
    }
  }
  EXPECT_GT(started, 0) << "no limit let the program start";
}

// A value that does not convert, met in pass 3: its report and its context line, made while the
// allocations fail one at a time, those of the report's own lines among them. Every run ends
// with the conversion report and its context line, whole and once, or, when memory ran out before
// the value was met, with the one report of memory: never with both, never with neither.
TEST_F(FailedAllocation, WhileTheReportOfAValueIsMadeLosesNeitherOfItsLines) {
  const Lines topas_output =
      replaced(standard::lines(), standard::kIntRow[0], matrix_row("INT1", 3, "  -3   1 1-2-100  -3   7"));
  const std::vector<std::string> arguments = {"topas.out", "out.hkl", "o"};
  const auto report_of_the_value = [&](const HklextractRun& run) {
    return report_line(64, "input conversion error", -5, "Internal List-Directed Read") +
           crlf_lines({"  in " + run.full_path("topas.out") + ", line " +
                       std::to_string(line_number(topas_output, matrix_row("INT1", 3, "  -3   1 1-2-100  -3   7"))) +
                       ": \" 1-2\""});
  };
  AllocationCount allocations;
  {
    HklextractRun run;
    run.write("topas.out", join(topas_output));
    const RunResult result = run_failing(run, 0, count_file, false, arguments);
    ASSERT_EQ(result.exit_status, 64) << result.err;
    ASSERT_EQ(result.err, report_of_the_value(run));
    allocations = allocation_count(count_file);
    ASSERT_GE(allocations.before_main, 0) << "the shim did not see the program's main";
  }
  int reports_of_the_value = 0;
  for (long n = 1; n <= allocations.total; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(allocations.total));
    HklextractRun run;
    run.write("topas.out", join(topas_output));
    const RunResult result = run_failing(run, n, count_file, false, arguments);
    if (ended_in_the_runtime(n, allocations, result)) continue;
    if (result.exit_status == 64) {
      EXPECT_EQ(result.err, report_of_the_value(run));
      ++reports_of_the_value;
    } else {
      EXPECT_TRUE(result.exit_status == 38 || result.exit_status == 39) << result.err;
      EXPECT_TRUE(is_one_report_line_of_memory(result.err)) << result.err;
    }
  }
  // The allocations of the report itself come last: the runs that failed one of them still
  // gave the report.
  EXPECT_GT(reports_of_the_value, 1);
}

// The output of a refinement of 3000 reflections (36 MB, a matrix of 12 KB rows) read under
// address-space limits from 3 MB to 48 MB in steps of 256 KB, and on to 160 MB in steps of 1 MB,
// past the room that the C library takes for a thread's own heap: once a limit lets the run finish,
// every larger one does too, each with every file it writes byte for byte, however many threads
// the room left gives the matrix; a run that does not finish ends with the one report of memory.
// In builds with the test settings the matrix is read in eight stretches on four threads, as far
// as memory allows; elsewhere as the build plans it for this machine's processors. A limit under
// which the program cannot even be loaded is passed over: that is the machine's.
TEST_F(MemoryLimit, MoreMemoryNeverTurnsAFinishedRunIntoAFailure) {
  const GeneratedRefinement refinement{3000, 1, 3000};
  const std::string topas_output = join(refinement.lines());
  run_.write("topas.out", topas_output);
  const test_support::ScopedVariable stretches("HKLEXTRACT_TEST_MATRIX_STRETCHES", "8");
  const Entries written = {{"out.hkl", refinement.records()},
                           {"parameter_input.asc", expected_parameter_input("out.hkl", 'o')},
                           {"advanced.asc", expected_advanced("  1.8000")}};
  std::optional<std::uint64_t> first_finished;
  for (std::uint64_t limit = std::uint64_t{3} << 20; limit <= std::uint64_t{160} << 20;
       limit += limit < (std::uint64_t{48} << 20) ? std::uint64_t{256} << 10 : std::uint64_t{1} << 20) {
    SCOPED_TRACE(std::to_string(limit >> 10) + " KB");
    for (const auto& [name, bytes] : written) std::filesystem::remove(run_.folder().file(name));
    const auto run_under = [&](const std::vector<std::string>& arguments) {
      return test_support::run_program(test_support::hklextract_path(), arguments, "",
                                       run_.folder().path(), test_support::FileAccess::kInherited,
                                       Console::kPiped, test_support::kRunTimeLimit, limit);
    };
    const RunResult result = run_under({"topas.out", "out.hkl", "o"});
    // The machine's own end, before main (UsedUpFromTheStartIsOneReportLine).
    if (may_have_ended_before_main(result) && !shows_the_program(run_under({"--version"}))) {
      continue;
    }
    if (result.exit_status == 0) {
      EXPECT_EQ(result.err, "");
      for (const auto& [name, bytes] : written) EXPECT_EQ(run_.file(name), bytes) << name;
      if (!first_finished) first_finished = limit;
      continue;
    }
    EXPECT_FALSE(first_finished) << "finished under " << (*first_finished >> 10) << " KB";
    EXPECT_TRUE(result.exit_status == 38 || result.exit_status == 39) << result.err;
    EXPECT_TRUE(is_one_report_line_of_memory(result.err)) << result.err;
    if (HasFailure()) break;
  }
  EXPECT_TRUE(first_finished) << "no limit up to 160 MB let the run finish";
  EXPECT_EQ(run_.file("topas.out"), topas_output);
}

// Memory that stays used up from some allocation on: the report itself then has no memory to be
// made in, and still comes, as one line that names a unit and its file, never as a crash.
// A run whose allocations fail from one before main on may lack the runtime's reserve for
// exceptions, without which no failure at all can be reported: when it then shows no sign of
// the program, it is passed over; every later start is the program's to report.
TEST_F(FailedAllocation, FromAnyAllocationOnIsStillOneReportLine) {
  AllocationCount allocations;
  {
    HklextractRun run;
    run.write("topas.out", join(standard::lines()));
    ASSERT_EQ(run_failing(run, 0, count_file).exit_status, 0);
    allocations = allocation_count(count_file);
    ASSERT_GE(allocations.before_main, 0) << "the shim did not see the program's main";
    ASSERT_GT(allocations.total, allocations.before_main) << "the program allocated nothing";
  }
  for (long n = 1; n <= allocations.total; ++n) {
    SCOPED_TRACE("allocations " + std::to_string(n) + " and on, of " +
                 std::to_string(allocations.total));
    HklextractRun run;
    run.write("topas.out", join(standard::lines()));
    const RunResult result = run_failing(run, n, count_file, true);
    if (ended_in_the_runtime(n, allocations, result)) continue;
    if (result.exit_status == 0) continue;
    EXPECT_TRUE(result.exit_status == 38 || result.exit_status == 39) << result.err;
    EXPECT_TRUE(is_one_report_line_of_memory(result.err)) << result.err;
  }
}

}  // namespace
}  // namespace driver_test
