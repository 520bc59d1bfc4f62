// Faults of the file system met by a whole run of hklextract: names that are no file it can
// open, a full disk under each file it writes, the TOPAS output file taken away between two
// passes or failing to be read, the reflection file replaced by name while the run holds it
// open, and files the user may not read or write. Each case shows the report, the exit status
// and every file of the folder afterwards: what must survive is still there.

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "topas_fixture.h"

namespace driver_test {
namespace {

namespace fs = std::filesystem;
using test_support::Entries;
using test_support::RunResult;

// Changes to the entries of a folder: an entry to make or replace, or, for nullopt, to remove.
using Changes = std::map<std::string, std::optional<std::string>>;

constexpr std::string_view kOldParameterInput = "an older parameter_input.asc\r\n";
constexpr std::string_view kOldAdvanced = "an older advanced.asc\r\n";

Entries changed(Entries entries, const Changes& changes) {
  for (const auto& [name, bytes] : changes) {
    if (bytes) {
      entries[name] = *bytes;
    } else {
      entries.erase(name);
    }
  }
  return entries;
}

// Makes the folder every run starts from, changed for the case, and gives its entries: the
// TOPAS output file and the run-parameter files of an earlier run.
Entries prepare_folder(const HklextractRun& run, const Changes& setup) {
  const Entries before = changed({{"topas.out", join(standard::lines())},
                                  {"parameter_input.asc", std::string(kOldParameterInput)},
                                  {"advanced.asc", std::string(kOldAdvanced)}},
                                 setup);
  run.folder().make_entries(before);
  return before;
}

// How a run that meets the fault ends.
struct FaultEnd {
  int code;
  std::string_view message;
  int channel;
  std::string reported_name;  // relative to the run's folder, or absolute
  bool menu_shown;            // the run got as far as the crystal-system dialogue
  Changes changes;            // the folder afterwards, against the folder before the run
};

constexpr std::string_view kDenied = "permission to access file denied";
constexpr std::string_view kNotFound = "file not found";
constexpr std::string_view kBadName = "file name specification error";
constexpr std::string_view kWriteError = "error during write";

void expect_fault_end(const HklextractRun& run, const RunResult& result, const Entries& before,
                      const FaultEnd& end) {
  EXPECT_EQ(result.exit_status, end.code);
  EXPECT_EQ(result.out, end.menu_shown ? both_prompts() + crystal_system_menu() : both_prompts());
  EXPECT_EQ(result.err,
            report_line(end.code, end.message, end.channel, run.full_path(end.reported_name)));
  EXPECT_EQ(run.folder().entries(), changed(before, end.changes));
}

const std::string kLongName(300, 'n');

// ---- Names that are no file hklextract can open or create ----

struct NameCase {
  std::string_view what;
  Changes setup;
  std::string dialogue;
  FaultEnd end;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.what; }

class UnusableName : public ::testing::TestWithParam<NameCase> {};

TEST_P(UnusableName, EndsTheRunWithItsCodeAndLeavesTheOtherFilesAlone) {
  const NameCase& c = GetParam();
  HklextractRun run;
  const Entries before = prepare_folder(run, c.setup);
  const RunResult result = run.run("", c.dialogue);
  expect_fault_end(run, result, before, c.end);
}

// A folder where a file is expected is refused before it is opened (on Linux a folder would
// open for reading and fail only at the first read).
INSTANTIATE_TEST_SUITE_P(
    Names, UnusableName,
    ::testing::Values(
        NameCase{"topas_file_is_a_folder", {{"run.out/", ""}}, "run.out\nout.hkl\no\n",
                 {9, kDenied, 10, "run.out", false, {}}},
        NameCase{"reflection_file_is_a_folder", {{"out.hkl/", ""}}, "topas.out\nout.hkl\no\n",
                 {9, kDenied, 11, "out.hkl", false, {}}},
        // The reflection file is complete; advanced.asc is not written.
        NameCase{"parameter_input_is_a_folder",
                 {{"parameter_input.asc", std::nullopt}, {"parameter_input.asc/", ""}},
                 std::string(kStandardDialogue),
                 {9, kDenied, 13, "parameter_input.asc", true, {{"out.hkl", standard::records()}}}},
        NameCase{"advanced_is_a_folder",
                 {{"advanced.asc", std::nullopt}, {"advanced.asc/", ""}},
                 std::string(kStandardDialogue),
                 {9, kDenied, 13, "advanced.asc", true,
                  {{"out.hkl", standard::records()},
                   {"parameter_input.asc", expected_parameter_input("out.hkl", 'o')}}}},
        NameCase{"topas_path_through_a_file", {{"file.txt", "x\r\n"}},
                 "file.txt/x.out\nout.hkl\no\n", {29, kNotFound, 10, "file.txt/x.out", false, {}}},
        NameCase{"reflection_path_through_a_file", {{"file.txt", "x\r\n"}},
                 "topas.out\nfile.txt/x.hkl\no\n",
                 {29, kNotFound, 11, "file.txt/x.hkl", false, {}}},
        NameCase{"topas_name_too_long", {}, kLongName + ".out\nout.hkl\no\n",
                 {43, kBadName, 10, kLongName + ".out", false, {}}},
        NameCase{"reflection_name_too_long", {}, "topas.out\n" + kLongName + ".hkl\no\n",
                 {43, kBadName, 11, kLongName + ".hkl", false, {}}},
        NameCase{"folder_name_too_long_in_the_reflection_path", {},
                 "topas.out\n" + kLongName + "/out.hkl\no\n",
                 {43, kBadName, 11, kLongName + "/out.hkl", false, {}}},
        // A NUL cannot stand in a file name: nothing is made under the name before it, and the
        // report shows the name up to the NUL.
        NameCase{"nul_in_the_topas_name", {{"topas", "x\r\n"}},
                 std::string("topas\0.out\nout.hkl\no\n", 21),
                 {43, kBadName, 10, "topas", false, {}}},
        NameCase{"nul_in_the_reflection_name", {},
                 std::string("topas.out\nout\0.hkl\no\n", 21),
                 {43, kBadName, 11, "out", false, {}}},
        // Up to the NUL the reflection file name is the TOPAS output's: still a name error.
        NameCase{"nul_after_the_topas_name_in_the_reflection_name", {},
                 std::string("topas.out\ntopas.out\0.hkl\no\n", 27),
                 {43, kBadName, 11, "topas.out", false, {}}}),
    ::testing::PrintToStringParamName());

// ---- A TOPAS output file that is not a regular file ----

struct KindCase {
  std::string_view what;
  std::string name;    // typed at the first prompt
  bool make_fifo;      // the name is made a named pipe in the folder first
  std::optional<std::string> windows_device_path;  // a Windows device: only under Wine, shown so
};
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.what; }

class TopasOutputNotARegularFile : public ::testing::TestWithParam<KindCase> {};

// Every pass reads the file again from its start, which no pipe or device gives: it is refused
// before a byte of it is read, and the reflection file is not made. A named pipe that nobody
// writes would hold the run at its opening for ever.
TEST_P(TopasOutputNotARegularFile, EndsTheRunWithCode9BeforeReadingIt) {
  const KindCase& c = GetParam();
  if (c.windows_device_path && !test_support::launcher_in_use()) {
    GTEST_SKIP() << c.name << " is a device on Windows only";
  }
  HklextractRun run;
  const Entries before = prepare_folder(run, {});
  const fs::path fifo = run.folder().file(c.name);
  if (c.make_fifo) {
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  }
  const RunResult result = run.run("", c.name + "\nout.hkl\no\n");
  // Taken away before the folder is listed: reading a named pipe waits for a writer.
  if (c.make_fifo) fs::remove(fifo);
  if (c.windows_device_path) {
    EXPECT_EQ(result.exit_status, 9);
    EXPECT_EQ(result.out, both_prompts());
    EXPECT_EQ(result.err, report_line(9, kDenied, 10, *c.windows_device_path));
    EXPECT_EQ(run.folder().entries(), before);
    return;
  }
  expect_fault_end(run, result, before, {9, kDenied, 10, c.name, false, {}});
}

// /dev/stdin is here the pipe that feeds the dialogue, as /dev/fd/N is for a pipe of a shell.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TopasOutputNotARegularFile,
    ::testing::Values(KindCase{"named_pipe", "topas_pipe.out", true, std::nullopt},
                      KindCase{"null_device", "/dev/null", false, std::nullopt},
                      KindCase{"endless_device", "/dev/zero", false, std::nullopt},
                      KindCase{"pipe_through_dev_stdin", "/dev/stdin", false, std::nullopt},
                      KindCase{"windows_null_device", "NUL", false, "\\\\.\\NUL"},
                      KindCase{"windows_console", "CON", false, "\\\\.\\CON"}),
    ::testing::PrintToStringParamName());

// ---- A full disk under each file hklextract writes ----

struct FullDiskCase {
  std::string_view what;
  Changes setup;
  std::string dialogue;
  std::string_view full_file;  // made a link to /dev/full in the folder; empty for none
  FaultEnd end;
};
void PrintTo(const FullDiskCase& c, std::ostream* os) { *os << c.what; }

class FullDisk : public ::testing::TestWithParam<FullDiskCase> {};

TEST_P(FullDisk, EndsTheRunWithCode38AtTheFileThatCannotBeWritten) {
  const FullDiskCase& c = GetParam();
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  HklextractRun run;
  const Entries before = prepare_folder(run, c.setup);
  const fs::path link = run.folder().file(c.full_file);
  if (!c.full_file.empty()) fs::create_symlink("/dev/full", link);
  const RunResult result = run.run("", c.dialogue);

  if (!c.full_file.empty()) {
    // Still the link, not a file made in its place; taken away, since /dev/full reads forever.
    EXPECT_TRUE(fs::is_symlink(link));
    fs::remove(link);
  }
  expect_fault_end(run, result, before, c.end);
}

// 5000 records take more than the file's buffer, so the disk is found full while they are
// written, not only when the last of them go out.
const GeneratedRefinement kManyRecords{5000, 1, 1};

INSTANTIATE_TEST_SUITE_P(
    Files, FullDisk,
    ::testing::Values(
        // The run-parameter files are not touched.
        FullDiskCase{"reflection_file", {}, "topas.out\n/dev/full\no\n", "",
                     {38, kWriteError, 11, "/dev/full", false, {}}},
        FullDiskCase{"reflection_file_of_many_records", {{"topas.out", join(kManyRecords.lines())}},
                     "topas.out\n/dev/full\no\n", "",
                     {38, kWriteError, 11, "/dev/full", false, {}}},
        // The reflection file is complete; advanced.asc is not written.
        FullDiskCase{"parameter_input",
                     {{"parameter_input.asc", std::nullopt}},
                     std::string(kStandardDialogue),
                     "parameter_input.asc",
                     {38, kWriteError, 13, "parameter_input.asc", true,
                      {{"out.hkl", standard::records()}}}},
        FullDiskCase{"advanced",
                     {{"advanced.asc", std::nullopt}},
                     std::string(kStandardDialogue),
                     "advanced.asc",
                     {38, kWriteError, 13, "advanced.asc", true,
                      {{"out.hkl", standard::records()},
                       {"parameter_input.asc", expected_parameter_input("out.hkl", 'o')}}}}),
    ::testing::PrintToStringParamName());

// ---- Files changed by name while the run holds them ----

// change_on_open preloaded into the runs made while it lives, set to make one change to the
// folder (its variable and setting).
class PreloadedChange {
 public:
  PreloadedChange(const char* variable, const std::string& setting)
      : preload_("LD_PRELOAD", CHANGE_ON_OPEN_SHIM),
        change_(variable, setting),
        sanitizer_("ASAN_OPTIONS", asan_options_with_the_shim_first()) {}

 private:
  // AddressSanitizer wants its runtime to be the first library loaded; now the shim is.
  static std::string asan_options_with_the_shim_first() {
    const char* asan_options = std::getenv("ASAN_OPTIONS");
    return (asan_options ? std::string(asan_options) + ":" : "") + "verify_asan_link_order=0";
  }

  test_support::ScopedVariable preload_;
  test_support::ScopedVariable change_;
  test_support::ScopedVariable sanitizer_;
};

constexpr std::string_view kPreloadOnly =
    "the change is preloaded into Linux programs; a launcher runs another kind";

// The TOPAS output file removed between two passes.

struct RemovalCase {
  std::string_view what;
  std::string_view removal;  // "n:topas.out": removed just before the n-th opening
};
void PrintTo(const RemovalCase& c, std::ostream* os) { *os << c.what; }

class RemovedBetweenPasses : public ::testing::TestWithParam<RemovalCase> {};

// The file is removed at the opening the case names. The reflection file, opened after the
// first opening, is made and stays empty.
TEST_P(RemovedBetweenPasses, EndsTheRunAsAMissingFile) {
  if (test_support::launcher_in_use()) GTEST_SKIP() << kPreloadOnly;
  HklextractRun run;
  const Entries before = prepare_folder(run, {});
  const PreloadedChange removal("TOPAS_TOOLS_TEST_REMOVE_ON_OPEN", std::string(GetParam().removal));
  const RunResult result = run.run("", kStandardDialogue);

  expect_fault_end(
      run, result, before,
      {29, kNotFound, 10, "topas.out", false, {{"topas.out", std::nullopt}, {"out.hkl", ""}}});
}

INSTANTIATE_TEST_SUITE_P(Passes, RemovedBetweenPasses,
                         ::testing::Values(RemovalCase{"before_the_reflection_list", "2:topas.out"},
                                           RemovalCase{"before_the_matrix", "3:topas.out"}),
                         ::testing::PrintToStringParamName());

// The reflection file is renamed and another file put in its place by name after the run has
// opened it (at the opening of pass 2) and before its records are written. The records go to
// the file the run holds open, cut through it; the file now under the name is left alone.
TEST(ReplacedWhileOpen, TheReflectionFileHeldOpenGetsTheRecords) {
  if (test_support::launcher_in_use()) GTEST_SKIP() << kPreloadOnly;
  HklextractRun run;
  const Entries before = prepare_folder(run, {{"out.hkl", "an older reflection file\r\n"}});
  const PreloadedChange replacement("TOPAS_TOOLS_TEST_REPLACE_ON_OPEN", "2:topas.out:out.hkl");
  const RunResult result = run.run("", kStandardDialogue);

  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out, both_prompts() + crystal_system_menu());
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(run.folder().entries(),
            changed(before, {{"out.hkl", "put in its place\r\n"},
                             {"out.hkl.moved", standard::records()},
                             {"parameter_input.asc", expected_parameter_input("out.hkl", 'o')},
                             {"advanced.asc", standard_advanced()}}));
}

// The TOPAS output file is renamed and a short file put in its place by name after pass 3 has
// opened it, just before the first stretch reader of its INT rows (forced here on a small file)
// opens it again. The stretches find nothing where the rows were; pass 3 reads the rows row by
// row from the file it holds open, and the records are whole.
TEST(ReplacedWhileOpen, TheMatrixInStretchesGivesWayToThePassThatHoldsTheFile) {
  if (test_support::launcher_in_use()) GTEST_SKIP() << kPreloadOnly;
  HklextractRun run;
  const Entries before = prepare_folder(run, {});
  const test_support::ScopedVariable workers("HKLEXTRACT_MATRIX_WORKERS", "3");
  const PreloadedChange replacement("TOPAS_TOOLS_TEST_REPLACE_ON_OPEN", "4:topas.out:topas.out");
  const RunResult result = run.run("", kStandardDialogue);

  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out, both_prompts() + crystal_system_menu());
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(run.folder().entries(),
            changed(before, {{"topas.out", "put in its place\r\n"},
                             {"topas.out.moved", join(standard::lines())},
                             {"out.hkl", standard::records()},
                             {"parameter_input.asc", expected_parameter_input("out.hkl", 'o')},
                             {"advanced.asc", standard_advanced()}}));
}

// The same, with a file in its place that differs only in the values of its INT rows, so that
// its matrix block reads as plain at the same offsets: the stretches must still not read it.
TEST(ReplacedWhileOpen, TheMatrixInStretchesReadsNoOtherFileOfTheSameShape) {
  if (test_support::launcher_in_use()) GTEST_SKIP() << kPreloadOnly;
  HklextractRun run;
  Lines other = standard::lines();
  for (int i = 0; i < 4; ++i) {
    other = replaced(other, standard::kIntRow[i],
                     matrix_row("INT" + std::to_string(i + 1), 3 + i, "  11  22  33  44  55  66"));
  }
  const Entries before = prepare_folder(run, {{"other.out", join(other)}});
  const test_support::ScopedVariable workers("HKLEXTRACT_MATRIX_WORKERS", "3");
  const PreloadedChange replacement("TOPAS_TOOLS_TEST_REPLACE_ON_OPEN",
                                    "4:topas.out:topas.out:other.out");
  const RunResult result = run.run("", kStandardDialogue);

  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out, both_prompts() + crystal_system_menu());
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(run.folder().entries(),
            changed(before, {{"topas.out", join(other)},
                             {"topas.out.moved", join(standard::lines())},
                             {"out.hkl", standard::records()},
                             {"parameter_input.asc", expected_parameter_input("out.hkl", 'o')},
                             {"advanced.asc", standard_advanced()}}));
}

// ---- A TOPAS output file that cannot be read ----

// Reading /proc/self/mem from its start fails at once (the first page of a process is never
// mapped): a read error in pass 1, after the reflection file was made.
TEST(ReadFault, EndsTheRunWithCode39) {
  if (test_support::launcher_in_use()) {
    GTEST_SKIP() << "/proc/self/mem is a Linux file; under a launcher it is the launcher's";
  }
  if (!fs::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc/self/mem on this system";
  HklextractRun run;
  const Entries before = prepare_folder(run, {});
  const RunResult result = run.run("", "/proc/self/mem\nout.hkl\no\n");
  expect_fault_end(run, result, before,
                   {39, "error during read", 10, "/proc/self/mem", false, {{"out.hkl", ""}}});
}

// ---- Files and folders the user may not read or write ----

struct AccessCase {
  std::string_view what;
  Changes setup;
  std::string dialogue;
  std::string_view restricted;  // file or folder whose permissions are set for the run
  fs::perms permissions;
  FaultEnd end;
};
void PrintTo(const AccessCase& c, std::ostream* os) { *os << c.what; }

class NoAccess : public ::testing::TestWithParam<AccessCase> {};

TEST_P(NoAccess, EndsTheRunWithCode9) {
  const AccessCase& c = GetParam();
  const std::string reason = test_support::ordinary_user_unavailable_reason();
  if (!reason.empty()) GTEST_SKIP() << reason;
  HklextractRun run;
  const Entries before = prepare_folder(run, c.setup);
  RunResult result;
  {
    const test_support::ScopedPermissions restricted(run.folder().file(c.restricted),
                                                     c.permissions);
    result = run.run("", c.dialogue, test_support::FileAccess::kOrdinaryUser);
  }
  expect_fault_end(run, result, before, c.end);
}

constexpr fs::perms kReadOnly = fs::perms::owner_read;
constexpr fs::perms kReadOnlyFolder = fs::perms::owner_read | fs::perms::owner_exec;

// The TOPAS output file that may not be read and the read-only reflection file are shown with
// the other opening failures; here the files written later, and files that may not be made.
INSTANTIATE_TEST_SUITE_P(
    Permissions, NoAccess,
    ::testing::Values(
        AccessCase{"reflection_file_in_a_read_only_folder", {{"hkl/", ""}},
                   "topas.out\nhkl/out.hkl\no\n", "hkl", kReadOnlyFolder,
                   {9, kDenied, 11, "hkl/out.hkl", false, {}}},
        AccessCase{"read_only_parameter_input", {}, std::string(kStandardDialogue),
                   "parameter_input.asc", kReadOnly,
                   {9, kDenied, 13, "parameter_input.asc", true,
                    {{"out.hkl", standard::records()}}}},
        AccessCase{"read_only_advanced", {}, std::string(kStandardDialogue), "advanced.asc",
                   kReadOnly,
                   {9, kDenied, 13, "advanced.asc", true,
                    {{"out.hkl", standard::records()},
                     {"parameter_input.asc", expected_parameter_input("out.hkl", 'o')}}}},
        // No run-parameter file can be made in a working folder without the right to write.
        AccessCase{"read_only_working_folder",
                   {{"parameter_input.asc", std::nullopt}, {"advanced.asc", std::nullopt},
                    {"hkl/", ""}},
                   "topas.out\nhkl/out.hkl\no\n", "", kReadOnlyFolder,
                   {9, kDenied, 13, "parameter_input.asc", true,
                    {{"hkl/out.hkl", standard::records()}}}}),
    ::testing::PrintToStringParamName());

}  // namespace
}  // namespace driver_test
