// Two runs of hklextract at once in one folder, as a batch script that starts them with "&"
// makes them: every file they write ends up as the one run's or the other's, whole, never a
// mix of both, however their writing meets. Pair after pair starts from the files that the pair
// before left, so each run also cuts off an older file of another length. And a run that waits
// for its user keeps no other run waiting.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "topas_fixture.h"

namespace driver_test {
namespace {

using test_support::RunResult;

// Enough pairs that the writing of the two runs meets many times.
int pair_count() { return 200; }

// One of the two runs: its TOPAS output file, its dialogue and what it writes.
struct RunPlan {
  std::string topas_name;
  std::string reflection_name;
  char letter;
  std::string records;
  std::string advanced;

  std::string dialogue() const {
    return topas_name + "\n" + reflection_name + "\n" + std::string(1, letter) + "\n";
  }
  std::string parameter_input() const { return expected_parameter_input(reflection_name, letter); }
};

// Runs both plans at once in the folder; the second is released at the same moment as the
// first.
void run_pair(const HklextractRun& folder, const RunPlan& first, const RunPlan& second,
              RunResult& first_result, RunResult& second_result) {
  std::latch start(2);
  const auto run = [&](const RunPlan& plan, RunResult& result) {
    start.arrive_and_wait();
    result = test_support::run_program(test_support::hklextract_path(), {}, plan.dialogue(),
                                       folder.folder().path());
  };
  std::thread other([&] { run(second, second_result); });
  run(first, first_result);
  other.join();
}

// The file holds what the one plan or the other writes there.
template <typename Written>
void expect_one_whole(const HklextractRun& folder, const std::string& name, const RunPlan& a,
                      const RunPlan& b, Written written, int pair) {
  const std::optional<std::string> bytes = folder.file(name);
  ASSERT_TRUE(bytes.has_value()) << name << ", pair " << pair;
  EXPECT_TRUE(*bytes == written(a) || *bytes == written(b))
      << name << " mixes the two runs in pair " << pair << " (" << bytes->size() << " bytes)";
}

class ConcurrentRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.write("many.out", join(many_.lines()));
    folder_.write("four.out", join(standard::lines()));
  }

  // 3000 records take more than one write of the file's buffer; four records take one.
  const GeneratedRefinement many_{3000, 1, 1};
  HklextractRun folder_;

  RunPlan many_plan(std::string reflection_name) const {
    return {"many.out", std::move(reflection_name), 'o', many_.records(),
            expected_advanced("  1.8000")};
  }
  RunPlan four_plan(std::string reflection_name) const {
    return {"four.out", std::move(reflection_name), 't', standard::records(),
            standard_advanced()};
  }

  void run_pairs(const RunPlan& a, const RunPlan& b) {
    for (int pair = 1; pair <= pair_count(); ++pair) {
      RunResult result_a;
      RunResult result_b;
      run_pair(folder_, a, b, result_a, result_b);
      for (const RunResult* result : {&result_a, &result_b}) {
        ASSERT_EQ(result->exit_status, 0) << "pair " << pair << ": " << result->err << result->out;
        EXPECT_EQ(result->out, both_prompts() + crystal_system_menu());
      }
      const auto records = [](const RunPlan& plan) { return plan.records; };
      if (a.reflection_name == b.reflection_name) {
        expect_one_whole(folder_, a.reflection_name, a, b, records, pair);
      } else {
        EXPECT_EQ(folder_.file(a.reflection_name), a.records) << "pair " << pair;
        EXPECT_EQ(folder_.file(b.reflection_name), b.records) << "pair " << pair;
      }
      expect_one_whole(folder_, "parameter_input.asc", a, b,
                       [](const RunPlan& plan) { return plan.parameter_input(); }, pair);
      expect_one_whole(folder_, "advanced.asc", a, b,
                       [](const RunPlan& plan) { return plan.advanced; }, pair);
      if (HasFailure()) return;
    }
  }
};

TEST_F(ConcurrentRuns, EachFileIsOneRunsWholeWithTwoReflectionFileNames) {
  run_pairs(many_plan("many.hkl"), four_plan("four.hkl"));
}

TEST_F(ConcurrentRuns, EachFileIsOneRunsWholeWithOneReflectionFileName) {
  run_pairs(many_plan("out.hkl"), four_plan("out.hkl"));
}

// Twenty runs at once in one folder, each with a TOPAS output file of its own (another goodness
// of fit each) and a reflection file of its own, round after round: every run ends as usual,
// its reflection file holds its records, and the run-parameter pair is the pair of one run,
// never one run's reflection file name beside another run's rescale factor.
TEST_F(ConcurrentRuns, ManyRunsLeaveARunParameterPairOfOneRun) {
  constexpr int kRuns = 20;
  constexpr int kRounds = 5;
  std::vector<RunPlan> plans;
  for (int i = 0; i < kRuns; ++i) {
    const std::string gof = "gof  1." + std::to_string(100 + i);
    const std::string topas = "run" + std::to_string(i) + ".out";
    folder_.write(topas, join(replaced(standard::lines(), standard::kGofLine, gof)));
    char factor[16];
    std::snprintf(factor, sizeof factor, "%8.4f", (1.0 + (100 + i) / 1000.0) * 0.9f);
    plans.push_back({topas, "run" + std::to_string(i) + ".hkl", 'o', standard::records(),
                     expected_advanced(factor)});
  }
  for (int round = 1; round <= kRounds; ++round) {
    std::vector<RunResult> results(kRuns);
    std::latch start(kRuns);
    std::vector<std::thread> runs;
    for (int i = 0; i < kRuns; ++i) {
      runs.emplace_back([&, i] {
        start.arrive_and_wait();
        results[i] = test_support::run_program(test_support::hklextract_path(), {},
                                               plans[i].dialogue(), folder_.folder().path());
      });
    }
    for (std::thread& run : runs) run.join();
    for (int i = 0; i < kRuns; ++i) {
      ASSERT_EQ(results[i].exit_status, 0) << "round " << round << ": " << results[i].err;
      EXPECT_EQ(folder_.file(plans[i].reflection_name), plans[i].records) << "round " << round;
    }
    const std::optional<std::string> parameter_input = folder_.file("parameter_input.asc");
    const std::optional<std::string> advanced = folder_.file("advanced.asc");
    int pairs_of_one_run = 0;
    for (const RunPlan& plan : plans) {
      if (parameter_input == plan.parameter_input() && advanced == plan.advanced) {
        ++pairs_of_one_run;
      }
    }
    ASSERT_EQ(pairs_of_one_run, 1) << "round " << round << ": the pair mixes two runs";
  }
}

// A run whose records are written holds nothing while it waits for its crystal-system answer:
// a second run that writes the same reflection file meanwhile ends while the first still waits.
// The answer is given only once the second run has ended, never after a time: on a busy machine
// any time could pass before the second run ends, even when it waits for nothing. A second run
// kept waiting by the first would never end and is killed at its time limit.
TEST_F(ConcurrentRuns, ARunWaitingForItsUserKeepsNoOtherRunWaiting) {
  if (test_support::launcher_in_use()) {
    GTEST_SKIP() << "the answers of the waiting run come from a shell pipeline that pauses, "
                    "which cannot be put behind the launcher";
  }
  const RunPlan waiting = many_plan("same.hkl");
  const RunPlan meanwhile = four_plan("same.hkl");
  // The answer is typed once this file exists.
  const test_support::ScratchDir gate_folder;
  const std::filesystem::path answer_gate = gate_folder.file("answer");
  std::atomic<bool> waiting_ended = false;
  RunResult waiting_result;
  std::thread waiting_run([&] {
    const std::string answers = "(printf '" + waiting.topas_name + "\\n" +
                                waiting.reflection_name +
                                "\\n'; while [ ! -e \"$1\" ]; do sleep 0.01; done; printf 'o\\n')";
    waiting_result = test_support::run_program(
        "/bin/sh",
        {"-c", answers + " | \"$0\"", test_support::hklextract_path().string(),
         answer_gate.string()},
        "", folder_.folder().path());
    waiting_ended = true;
  });
  // Its records are in the file once it asks for the crystal system.
  const auto deadline = std::chrono::steady_clock::now() + test_support::kRunTimeLimit;
  while (folder_.file("same.hkl") != waiting.records &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const RunResult meanwhile_result = test_support::run_program(
      test_support::hklextract_path(), {}, meanwhile.dialogue(), folder_.folder().path(),
      test_support::FileAccess::kInherited, test_support::Console::kPiped,
      test_support::kRunTimeLimit / 2);
  const bool ended_while_the_first_waits = !waiting_ended;
  gate_folder.write("answer", "");
  waiting_run.join();

  EXPECT_TRUE(ended_while_the_first_waits) << "the first run ended before its answer";
  EXPECT_EQ(meanwhile_result.exit_status, 0) << meanwhile_result.err;
  EXPECT_EQ(waiting_result.exit_status, 0) << waiting_result.err;
  EXPECT_EQ(folder_.file("same.hkl"), meanwhile.records);
  // The run-parameter files are written last, after the answer: the waiting run's.
  EXPECT_EQ(folder_.file("parameter_input.asc"), waiting.parameter_input());
  EXPECT_EQ(folder_.file("advanced.asc"), waiting.advanced);
}

// The kernel's list of file locks names a process that waits for the lock of the file: true when
// `pid` waits for a lock of the file with inode `inode`.
bool waits_for_lock(int pid, ino_t inode) {
  std::ifstream locks("/proc/locks");
  const std::string inode_part = ":" + std::to_string(inode) + " ";
  for (std::string line; std::getline(locks, line);) {
    if (line.find("->") != std::string::npos &&
        line.find(" " + std::to_string(pid) + " ") != std::string::npos &&
        line.find(inode_part) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// The files a run cuts and writes are cut only once the run holds their lock: while another
// program holds the lock of the reflection file, or of parameter_input.asc, the run waits for it
// with the file untouched, and writes the file once the lock is given up.
class HeldLock : public ::testing::TestWithParam<std::string_view> {};

TEST_P(HeldLock, KeepsTheRunFromCuttingTheFile) {
  if (test_support::launcher_in_use()) GTEST_SKIP() << "the locks of this system's programs";
  if (!std::filesystem::exists("/proc/locks")) GTEST_SKIP() << "no /proc/locks to see who waits";
  const std::string_view locked = GetParam();
  HklextractRun run;
  run.write("topas.out", join(standard::lines()));
  const std::string old_bytes = "older bytes of " + std::string(locked) + "\r\n";
  run.write(locked, old_bytes);
  const int held = open(run.folder().file(locked).c_str(), O_RDWR);
  ASSERT_GE(held, 0);
  struct flock whole = {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(held, F_SETLK, &whole), 0);
  struct stat status = {};
  ASSERT_EQ(fstat(held, &status), 0);

  test_support::RunningProgram program(test_support::hklextract_path(),
                                       {"topas.out", "out.hkl", "o"}, run.folder().path());
  const auto deadline = std::chrono::steady_clock::now() + test_support::kRunTimeLimit;
  while (program.running() && !waits_for_lock(program.pid(), status.st_ino) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const bool waited = program.running();
  EXPECT_TRUE(waited) << "the run did not wait for the lock";
  EXPECT_EQ(run.file(locked), old_bytes) << "cut while another held the lock";
  close(held);
  const RunResult result = program.finish();

  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(run.folder().entries(), standard_run_folder(join(standard::lines())));
}

INSTANTIATE_TEST_SUITE_P(Files, HeldLock, ::testing::Values("out.hkl", "parameter_input.asc"),
                         [](const ::testing::TestParamInfo<std::string_view>& info) {
                           return std::string(info.param.substr(0, info.param.find('.')));
                         });

// strace where it can trace a child here; empty when it cannot (not installed, or ptrace not
// allowed).
std::string working_strace() {
  for (const char* path : {"/usr/bin/strace", "/bin/strace"}) {
    if (!std::filesystem::exists(path)) continue;
    const std::string command = std::string(path) + " -f -o /dev/null true >/dev/null 2>&1";
    if (std::system(command.c_str()) == 0) return path;
  }
  return "";
}

// Two runs at once with one new reflection file, each in a folder of its own: one refused,
// because advanced.asc of its folder is a hard link of its TOPAS output, and slowed down (every
// opening of a file held back 0.2 s by strace), and a good one, started as soon as the reflection
// file exists or the refused run has ended. The refused run makes, cuts and removes nothing:
// the good run's records stay in the file, round after round.
TEST(RefusedRun, RemovesNothingThatAnotherRunWrites) {
  if (test_support::launcher_in_use()) GTEST_SKIP() << "strace follows this system's programs";
  const std::string strace = working_strace();
  if (strace.empty()) GTEST_SKIP() << "no strace that may trace a child here (Debian: strace)";
  HklextractRun shared;
  HklextractRun refused;
  HklextractRun good;
  const std::string reflection = (std::filesystem::weakly_canonical(shared.folder().path()) / "R.hkl").string();
  refused.write("topas.out", join(standard::lines()));
  std::filesystem::create_hard_link(refused.folder().file("topas.out"),
                                    refused.folder().file("advanced.asc"));
  good.write("topas.out", join(standard::lines()));
  // LeakSanitizer, in the sanitizer builds, cannot look for leaks in a process that is traced.
  const char* asan_options = std::getenv("ASAN_OPTIONS");
  const test_support::ScopedVariable no_leak_check(
      "ASAN_OPTIONS", (asan_options ? std::string(asan_options) + ":" : "") + "detect_leaks=0");
  constexpr int kRounds = 3;
  for (int round = 1; round <= kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::filesystem::remove(reflection);
    test_support::RunningProgram slowed(
        strace,
        {"-f", "-o", "/dev/null", "-e", "trace=open,openat,creat", "-e",
         "inject=open,openat,creat:delay_exit=200000", test_support::hklextract_path().string(),
         "topas.out", reflection, "o"},
        refused.folder().path());
    while (slowed.running() && !std::filesystem::exists(reflection)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const bool made_by_the_refused_run = std::filesystem::exists(reflection);
    const RunResult good_result = test_support::run_program(
        test_support::hklextract_path(), {"topas.out", reflection, "o"}, "", good.folder().path());
    const RunResult refused_result = slowed.finish();

    EXPECT_FALSE(made_by_the_refused_run) << "the refused run made the reflection file";
    EXPECT_EQ(refused_result.exit_status, 1) << refused_result.err;
    EXPECT_EQ(good_result.exit_status, 0) << good_result.err;
    EXPECT_EQ(shared.file("R.hkl"), standard::records());
    EXPECT_EQ(good.file("parameter_input.asc"), expected_parameter_input(reflection, 'o'));
    EXPECT_FALSE(refused.file("parameter_input.asc"));
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace driver_test
