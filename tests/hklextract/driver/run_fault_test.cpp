// Faults of the file system met by a whole run of hklextract: names that are no file it can
// open, a full disk under each file it writes, the TOPAS output file removed, replaced, written
// over or made a pipe while the run reads it, or failing to be read, the reflection file
// replaced by name while the run holds it open, and files the user may not read or write. Each
// case shows the report, the exit status and every file of the folder afterwards: what must
// survive is still there.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "table_case.h"
#include "topas_fixture.h"

namespace driver_test {
namespace {

using test_support::PrintTo;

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
  expect_whole_run(
      result, run.folder(),
      {end.code, end.menu_shown ? both_prompts() + crystal_system_menu() : both_prompts(),
       report_line(end.code, end.message, end.channel, run.full_path(end.reported_name)),
       changed(before, end.changes)});
}

const std::string kLongName(300, 'n');

// ---- Names that are no file hklextract can open or create ----

struct NameCase {
  std::string_view what;
  Changes setup;
  std::string dialogue;
  FaultEnd end;
};

class UnusableName : public ::testing::TestWithParam<NameCase> {};

// Links of the cases that need one, made after the folder.
const std::map<std::string_view, std::pair<std::string_view, std::string_view>> kLinks = {
    {"parameter_input_links_to_a_folder", {"parameter_input.asc", "data"}},
    {"advanced_links_into_a_missing_folder", {"advanced.asc", "nofolder/advanced.asc"}},
};

TEST_P(UnusableName, EndsTheRunWithItsCodeAndLeavesTheOtherFilesAlone) {
  const NameCase& c = GetParam();
  HklextractRun run;
  Entries before = prepare_folder(run, c.setup);
  if (const auto link = kLinks.find(c.what); link != kLinks.end()) {
    if (test_support::tools_under_wine()) GTEST_SKIP() << "Windows programs see no symbolic link";
    fs::create_symlink(link->second.second, run.folder().file(link->second.first));
  }
  const RunResult result = run.run("", c.dialogue);
  if (const auto link = kLinks.find(c.what); link != kLinks.end()) {
    // The link is still a link; the listing shows what it leads to.
    EXPECT_TRUE(fs::is_symlink(run.folder().file(link->second.first)));
    fs::remove(run.folder().file(link->second.first));
  }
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
        // Seen at the start, before the reflection file is made: nothing is written.
        NameCase{"parameter_input_is_a_folder",
                 {{"parameter_input.asc", std::nullopt}, {"parameter_input.asc/", ""}},
                 std::string(kStandardDialogue),
                 {9, kDenied, 13, "parameter_input.asc", false, {}}},
        NameCase{"advanced_is_a_folder",
                 {{"advanced.asc", std::nullopt}, {"advanced.asc/", ""}},
                 std::string(kStandardDialogue),
                 {9, kDenied, 13, "advanced.asc", false, {}}},
        NameCase{"parameter_input_links_to_a_folder",
                 {{"parameter_input.asc", std::nullopt}, {"data/", ""}},
                 std::string(kStandardDialogue),
                 {9, kDenied, 13, "parameter_input.asc", false, {}}},
        NameCase{"advanced_links_into_a_missing_folder",
                 {{"advanced.asc", std::nullopt}},
                 std::string(kStandardDialogue),
                 {29, kNotFound, 13, "advanced.asc", false, {}}},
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

class TopasOutputNotARegularFile : public ::testing::TestWithParam<KindCase> {};

// Every pass reads the file again from its start, which no pipe or device gives: it is refused
// before a byte of it is read, and the reflection file is not made. A named pipe that nobody
// writes would hold the run at its opening for ever.
TEST_P(TopasOutputNotARegularFile, EndsTheRunWithCode9BeforeReadingIt) {
  const KindCase& c = GetParam();
  if (c.windows_device_path && !test_support::tools_under_wine()) {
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
    expect_whole_run(
        result, run.folder(),
        {9, both_prompts(), report_line(9, kDenied, 10, *c.windows_device_path), before});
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

// ---- Files changed while the run holds them ----

// change_on_read preloaded into the runs made while it lives, set to make one change to the
// folder at one read of the TOPAS output file.
class PreloadedChange {
 public:
  explicit PreloadedChange(const std::string& setting)
      : preload_("LD_PRELOAD", CHANGE_ON_READ_SHIM),
        change_("TOPAS_TOOLS_TEST_CHANGE_ON_READ", setting),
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

// Another refinement of the same list whose INT rows hold other values and one column more, so
// that the file differs in size too: records made from its matrix would show.
Lines other_refinement(Lines lines) {
  for (int i = 0; i < 4; ++i) {
    lines = replaced(lines, standard::kIntRow[i],
                     matrix_row("INT" + std::to_string(i + 1), 3 + i, "  11  22  33  44  55  66  77"));
  }
  return lines;
}

// The same lines with 300 KB of comment lines before the matrix: pass 3 then takes several
// reads to reach it (reads 3, 4 and 5), so that read 4 falls inside pass 3.
Lines padded(const Lines& lines) {
  Lines padding(3000, "' " + std::string(98, '-'));
  return inserted(lines, standard::kMatrixKeyword, padding);
}

// What the run reads and where the change falls.
struct ChangeCase {
  std::string_view what;
  bool padded;           // the files padded before the matrix
  std::string setting;   // for change_on_read
};

// The folder of a changed run: topas.out and other.out, padded or not.
Entries prepare_change(const HklextractRun& run, const ChangeCase& c) {
  const Lines lines = c.padded ? padded(standard::lines()) : standard::lines();
  const Lines other = other_refinement(lines);
  return prepare_folder(run, {{"topas.out", join(lines)}, {"other.out", join(other)}});
}

// The files that a full run of the standard refinement writes.
Changes standard_outputs() {
  return {{"out.hkl", standard::records()},
          {"parameter_input.asc", expected_parameter_input("out.hkl", 'o')},
          {"advanced.asc", standard_advanced()}};
}

Changes with(Changes changes, const Changes& more) {
  for (const auto& [name, bytes] : more) changes[name] = bytes;
  return changes;
}

// ---- Outputs that are named pipes ----

// Each file hklextract writes, a named pipe in the folder.
struct PipeCase {
  std::string_view what;
  std::string pipe;            // the name made a named pipe
  Changes setup;               // the pipe's name is taken out of the folder the run starts from
  FaultEnd without_reader;     // how the run ends when no program reads the pipe
  std::string bytes_read;      // what a program reading the pipe gets
};

const PipeCase kPipeCases[] = {
    {"reflection_file", "out.hkl", {}, {9, kDenied, 11, "out.hkl", false, {}}, standard::records()},
    {"parameter_input",
     "parameter_input.asc",
     {{"parameter_input.asc", std::nullopt}},
     {9, kDenied, 13, "parameter_input.asc", true, {{"out.hkl", standard::records()}}},
     expected_parameter_input("out.hkl", 'o')},
    {"advanced",
     "advanced.asc",
     {{"advanced.asc", std::nullopt}},
     {9, kDenied, 13, "advanced.asc", true,
      {{"out.hkl", standard::records()},
       {"parameter_input.asc", expected_parameter_input("out.hkl", 'o')}}},
     standard_advanced()},
};

class OutputPipe : public ::testing::TestWithParam<PipeCase> {
 protected:
  void SetUp() override {
    if (test_support::launcher_in_use()) GTEST_SKIP() << "named pipes of this system";
  }
};

// Opened without waiting: a pipe that no program reads is refused at once at its unit, instead
// of holding the run for ever.
TEST_P(OutputPipe, WithoutAReaderIsRefusedWithCode9) {
  const PipeCase& c = GetParam();
  HklextractRun run;
  const Entries before = prepare_folder(run, c.setup);
  const fs::path pipe = run.folder().file(c.pipe);
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const RunResult result = run.run("", kStandardDialogue);
  // Taken away before the folder is listed: reading a named pipe waits for a writer.
  EXPECT_TRUE(fs::is_fifo(pipe));
  fs::remove(pipe);
  expect_fault_end(run, result, before, c.without_reader);
}

// A pipe that a program reads gets the file's bytes, and the run ends as usual.
TEST_P(OutputPipe, WithAReaderGetsTheFile) {
  const PipeCase& c = GetParam();
  HklextractRun run;
  const Entries before = prepare_folder(run, c.setup);
  const fs::path pipe = run.folder().file(c.pipe);
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // The reading end, open before the run; what the run writes fits in the pipe's buffer.
  const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const RunResult result = run.run("", kStandardDialogue);
  std::string bytes;
  char block[4096];
  for (ssize_t count; (count = read(reader, block, sizeof block)) > 0;) bytes.append(block, count);
  close(reader);
  fs::remove(pipe);

  EXPECT_EQ(bytes, c.bytes_read);
  Changes outputs = standard_outputs();
  outputs.erase(c.pipe);
  expect_whole_run(result, run.folder(),
                   {0, both_prompts() + crystal_system_menu(), "", changed(before, outputs)});
}

INSTANTIATE_TEST_SUITE_P(Files, OutputPipe, ::testing::ValuesIn(kPipeCases),
                         ::testing::PrintToStringParamName());

// The folder's files after a run whose TOPAS output was removed or replaced by name: the
// standard outputs, but for the reflection file, which gets no record.
Changes outputs_without_records(const Changes& topas_file) {
  return with(with(standard_outputs(), {{"out.hkl", ""}}), topas_file);
}

// The TOPAS output file removed or replaced by name while the run reads it: the run never reads
// the file now under the name. The file it opened lost its name, which moves the file's
// status-change time, as a write in place that gives the old times back does; so the run ends as
// for a change: no record, the warning, status 1.
class ChangedByName : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangedByName, EndsAsForAChangeAndNeverReadsTheFileNowUnderTheName) {
  if (test_support::launcher_in_use()) GTEST_SKIP() << kPreloadOnly;
  const ChangeCase& c = GetParam();
  HklextractRun run;
  const Entries before = prepare_change(run, c);
  const PreloadedChange change(c.setting);
  const RunResult result = run.run("", kStandardDialogue);

  const bool removed = c.setting.find(":remove:") != std::string::npos;
  const Changes topas_file =
      removed ? Changes{{"topas.out", std::nullopt}}
              : Changes{{"topas.out", before.at("other.out")},
                        {"topas.out.moved", before.at("topas.out")}};
  expect_whole_run(result, run.folder(),
                   {1, both_prompts() + changed_while_read() + crystal_system_menu(), "",
                    changed(before, outputs_without_records(topas_file))});
}

INSTANTIATE_TEST_SUITE_P(
    Reads, ChangedByName,
    ::testing::Values(ChangeCase{"removed_before_pass_2", false, "2:remove:topas.out"},
                      ChangeCase{"removed_before_pass_3", false, "3:remove:topas.out"},
                      ChangeCase{"replaced_before_pass_2", false, "2:replace:topas.out:other.out"},
                      ChangeCase{"replaced_before_pass_3", false, "3:replace:topas.out:other.out"},
                      ChangeCase{"replaced_inside_pass_3", true, "4:replace:topas.out:other.out"}),
    ::testing::PrintToStringParamName());

// The end of a run whose TOPAS output was written over while it was read: the warning, the
// dialogue and both run-parameter files, no record (the new reflection file stays empty) and
// status 1; `topas_now` is what the file holds afterwards, `advanced` the advanced.asc written.
void expect_changed_file_end(const RunResult& result, const HklextractRun& run,
                             const Entries& before, const std::string& topas_now,
                             const std::string& advanced) {
  expect_whole_run(
      result, run.folder(),
      {1, both_prompts() + changed_while_read() + crystal_system_menu(), "",
       changed(before, {{"topas.out", topas_now},
                        {"out.hkl", ""},
                        {"parameter_input.asc", expected_parameter_input("out.hkl", 'o')},
                        {"advanced.asc", advanced}})});
}

// The TOPAS output file written over in place while the run reads it: the passes may have read
// the list of one content and the matrix of another, so no record is written, and the run ends
// as for a file that ended early.
class RewrittenInPlace : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(RewrittenInPlace, WarnsAndWritesNoRecord) {
  if (test_support::launcher_in_use()) GTEST_SKIP() << kPreloadOnly;
  const ChangeCase& c = GetParam();
  HklextractRun run;
  const Entries before = prepare_change(run, c);
  const PreloadedChange change(c.setting);
  const RunResult result = run.run("", kStandardDialogue);

  expect_changed_file_end(result, run, before, before.at("other.out"), standard_advanced());
}

INSTANTIATE_TEST_SUITE_P(
    Reads, RewrittenInPlace,
    ::testing::Values(ChangeCase{"before_pass_2", false, "2:rewrite:topas.out:other.out"},
                      ChangeCase{"before_pass_3", false, "3:rewrite:topas.out:other.out"},
                      ChangeCase{"inside_pass_3", true, "4:rewrite:topas.out:other.out"}),
    ::testing::PrintToStringParamName());

// A write in the same tick of the file system's clock as the file's last one leaves its times as
// they were (ext4 keeps them to a tick of a few milliseconds on many kernels), so that a
// rewrite of the same size would not show at all. Waits until a write gets a later time, as for
// a file that TOPAS wrote a while before the run.
void wait_past_the_last_write_of(const fs::path& file) {
  struct stat last = {};
  ASSERT_EQ(stat(file.c_str(), &last), 0);
  const fs::path probe = file.string() + ".tick";
  for (;;) {
    std::ofstream(probe, std::ios::binary) << "tick";
    struct stat now = {};
    ASSERT_EQ(stat(probe.c_str(), &now), 0);
    if (now.st_ctim.tv_sec != last.st_ctim.tv_sec || now.st_ctim.tv_nsec != last.st_ctim.tv_nsec) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  fs::remove(probe);
}

// Written over in place while pass 3 reads the matrix, with contents whose digits are letters:
// the row read across the write begins in one content and ends in the other, and its fields do
// not convert. The run ends as for any change, not with a report of a line that no file holds.
TEST(RewrittenInPlace, AcrossARowThatThenCannotBeRead) {
  if (test_support::launcher_in_use()) GTEST_SKIP() << kPreloadOnly;
  // 200 rows of 800 columns: pass 3 reads the matrix in two reads (3 and 4), the second
  // beginning inside a row.
  const std::string topas = join(GeneratedRefinement{200, 1, 200}.lines());
  std::string garbled = topas;
  for (char& c : garbled) {
    if (c >= '1' && c <= '9') c = 'x';
  }
  HklextractRun run;
  const Entries before = prepare_folder(run, {{"topas.out", topas}, {"other.out", garbled}});
  wait_past_the_last_write_of(run.folder().file("topas.out"));
  const PreloadedChange change("4:rewrite:topas.out:other.out");
  const RunResult result = run.run("", kStandardDialogue);

  expect_changed_file_end(result, run, before, garbled, expected_advanced("  1.8000"));
}

// Written over in place before pass 1 reads it, with contents in which pass 1 meets no gof line
// or a gof value that does not convert: the run asks first whether the file changed, and ends
// as pass 1 ends, since no goodness of fit was read and nothing of the run can be right: the
// changed-file warning, status 1, no crystal-system question and no run-parameter file, those
// of an earlier run left as they were; never the missing-gof advice or a number report of a line
// the user never wrote.
struct PassOneCase {
  std::string_view what;
  std::string gof_line;      // what stands in other.out in the place of the gof line
  bool earlier_parameters;   // the folder holds the run-parameter files of an earlier run
};

class RewrittenBeforePassOne : public ::testing::TestWithParam<PassOneCase> {};

TEST_P(RewrittenBeforePassOne, WarnsAndWritesNoFileOfTheRun) {
  if (test_support::launcher_in_use()) GTEST_SKIP() << kPreloadOnly;
  const PassOneCase& c = GetParam();
  const Lines lines = standard::lines();
  Changes setup = {{"topas.out", join(lines)},
                   {"other.out", join(replaced(lines, standard::kGofLine, c.gof_line))}};
  if (!c.earlier_parameters) {
    setup["parameter_input.asc"] = std::nullopt;
    setup["advanced.asc"] = std::nullopt;
  }
  HklextractRun run;
  const Entries before = prepare_folder(run, setup);
  const PreloadedChange change("1:rewrite:topas.out:other.out");
  const RunResult result = run.run("", kStandardDialogue);

  expect_whole_run(result, run.folder(),
                   {1, both_prompts() + changed_while_read(), "",
                    changed(before, {{"topas.out", before.at("other.out")}, {"out.hkl", ""}})});
}

INSTANTIATE_TEST_SUITE_P(
    Reads, RewrittenBeforePassOne,
    ::testing::Values(PassOneCase{"gof_missing", "' no goodness of fit here", true},
                      PassOneCase{"gof_torn", "gof 1.380x", true},
                      PassOneCase{"gof_missing_in_a_folder_without_run_parameter_files",
                                  "' no goodness of fit here", false},
                      PassOneCase{"gof_torn_in_a_folder_without_run_parameter_files",
                                  "gof 1.380x", false}),
    ::testing::PrintToStringParamName());

// Written over in place during pass 3 with contents of the same size, the old modification time
// given back, and then, for the second case, renamed away: only the status-change time tells, asked
// of the file the run holds open, and the run ends as for any change.
class RewrittenKeepingItsTimes : public ::testing::TestWithParam<std::string_view> {};

TEST_P(RewrittenKeepingItsTimes, DuringPassThree) {
  if (test_support::launcher_in_use()) GTEST_SKIP() << kPreloadOnly;
  const std::string_view what = GetParam();
  const Lines lines = padded(standard::lines());
  std::string same_size = join(lines);
  const std::size_t row = same_size.find(standard::kIntRow[0]);
  ASSERT_NE(row, std::string::npos);
  std::string other_row = standard::kIntRow[0];
  std::replace(other_row.begin(), other_row.end(), '7', '8');
  ASSERT_NE(other_row, standard::kIntRow[0]);
  same_size.replace(row, other_row.size(), other_row);
  HklextractRun run;
  const Entries before = prepare_folder(run, {{"topas.out", join(lines)}, {"other.out", same_size}});
  wait_past_the_last_write_of(run.folder().file("topas.out"));
  const PreloadedChange change("4:" + std::string(what) + ":topas.out:other.out");
  const RunResult result = run.run("", kStandardDialogue);

  if (what.ends_with("_and_rename")) {
    expect_whole_run(result, run.folder(),
                     {1, both_prompts() + changed_while_read() + crystal_system_menu(), "",
                      changed(before, outputs_without_records(
                                          {{"topas.out", std::nullopt}, {"topas.out.moved", same_size}}))});
  } else {
    expect_changed_file_end(result, run, before, same_size, standard_advanced());
  }
}

INSTANTIATE_TEST_SUITE_P(Changes, RewrittenKeepingItsTimes,
                         ::testing::Values("rewrite_keeping_times",
                                           "rewrite_keeping_times_and_rename"),
                         [](const ::testing::TestParamInfo<std::string_view>& info) {
                           return info.param.ends_with("_and_rename") ? "then_renamed" : "in_place";
                         });

// A named pipe put in the place of the TOPAS output file before pass 3: opened by its name it
// would block the run until some program wrote to it. The run never opens it, and ends as for a
// file renamed.
TEST(PipeInItsPlace, IsNeverOpened) {
  if (test_support::launcher_in_use()) GTEST_SKIP() << kPreloadOnly;
  HklextractRun run;
  const Entries before = prepare_folder(run, {});
  const PreloadedChange change("3:pipe:topas.out");
  const RunResult result = run.run("", kStandardDialogue);

  EXPECT_EQ(result.exit_status, 1) << result.err;
  EXPECT_EQ(result.out, both_prompts() + changed_while_read() + crystal_system_menu());
  EXPECT_EQ(result.err, "");
  // The pipe is taken away before the folder is read, which would wait on it.
  ASSERT_TRUE(fs::is_fifo(run.folder().file("topas.out")));
  fs::remove(run.folder().file("topas.out"));
  EXPECT_EQ(run.folder().entries(),
            changed(before, outputs_without_records({{"topas.out", std::nullopt},
                                                     {"topas.out.moved", before.at("topas.out")}})));
}

// The reflection file is renamed and another file put in its place by name after the run has
// opened it (at the read of pass 2) and before its records are written. The records go to the
// file the run holds open, cut through it; the file now under the name is left alone.
TEST(ReplacedWhileOpen, TheReflectionFileHeldOpenGetsTheRecords) {
  if (test_support::launcher_in_use()) GTEST_SKIP() << kPreloadOnly;
  HklextractRun run;
  const Entries before = prepare_folder(run, {{"out.hkl", "an older reflection file\r\n"}});
  const PreloadedChange replacement("2:replace:out.hkl");
  const RunResult result = run.run("", kStandardDialogue);

  expect_whole_run(
      result, run.folder(),
      {0, both_prompts() + crystal_system_menu(), "",
       changed(before, {{"out.hkl", "put in its place\r\n"},
                        {"out.hkl.moved", standard::records()},
                        {"parameter_input.asc", expected_parameter_input("out.hkl", 'o')},
                        {"advanced.asc", standard_advanced()}})});
}

// With the INT rows read in three stretches (forced here on a small file), the change falls on
// the first read of a stretch reader (read 4): a file put in the place by name is not read, and
// neither it nor one written over in place gives a record.
class ChangedUnderTheStretches : public ::testing::TestWithParam<ChangeCase> {
 protected:
  void SetUp() override {
#if !HKL_TEST_SEAMS
    GTEST_SKIP() << "the stretch count is set only in builds with TOPAS_TOOLS_TEST_SEAMS";
#endif
    if (test_support::launcher_in_use()) GTEST_SKIP() << kPreloadOnly;
  }
  test_support::ScopedVariable stretches_{"HKLEXTRACT_TEST_MATRIX_STRETCHES", "3"};
};

TEST_P(ChangedUnderTheStretches, GiveTheRecordsOfTheFileOpenedOrNone) {
  const ChangeCase& c = GetParam();
  HklextractRun run;
  const Entries before = prepare_change(run, c);
  const PreloadedChange change(c.setting);
  const RunResult result = run.run("", kStandardDialogue);

  const bool rewritten = c.setting.find(":rewrite:") != std::string::npos;
  const Changes topas_file =
      rewritten ? Changes{{"topas.out", before.at("other.out")}}
                : Changes{{"topas.out", before.at("other.out")},
                          {"topas.out.moved", before.at("topas.out")}};
  expect_whole_run(result, run.folder(),
                   {1, both_prompts() + changed_while_read() + crystal_system_menu(), "",
                    changed(before, outputs_without_records(topas_file))});
}

INSTANTIATE_TEST_SUITE_P(
    Reads, ChangedUnderTheStretches,
    ::testing::Values(ChangeCase{"replaced", false, "4:replace:topas.out:other.out"},
                      ChangeCase{"rewritten", false, "4:rewrite:topas.out:other.out"}),
    ::testing::PrintToStringParamName());

// ---- Writes that the system refuses: a file size limit, a console that stops reading ----

// A file past the largest the process may write (ulimit -f) fails as a full disk does, at the
// unit of the file, never as the end of the process by a signal: the file holds what the limit
// let through, and no file after it is written.
struct SizeLimitCase {
  std::string_view what;
  std::uint64_t limit;  // bytes
  FaultEnd end;
};

class FileSizeLimit : public ::testing::TestWithParam<SizeLimitCase> {};

TEST_P(FileSizeLimit, EndsTheRunWithCode38AtTheFileThatReachesIt) {
  const SizeLimitCase& c = GetParam();
  if (test_support::launcher_in_use()) GTEST_SKIP() << "the limits of this system's programs";
  HklextractRun run;
  const Entries before = prepare_folder(run, {});
  const RunResult result = test_support::run_program(
      test_support::hklextract_path(), {}, kStandardDialogue, run.folder().path(),
      test_support::FileAccess::kInherited, test_support::Console::kPiped,
      test_support::kRunTimeLimit, std::nullopt, c.limit);
  expect_fault_end(run, result, before, c.end);
}

INSTANTIATE_TEST_SUITE_P(
    Files, FileSizeLimit,
    ::testing::Values(
        SizeLimitCase{"reflection_file", 200,
                      {38, kWriteError, 11, "out.hkl", false,
                       {{"out.hkl", standard::records().substr(0, 200)}}}},
        SizeLimitCase{"parameter_input", 500,
                      {38, kWriteError, 13, "parameter_input.asc", true,
                       {{"out.hkl", standard::records()},
                        {"parameter_input.asc",
                         expected_parameter_input("out.hkl", 'o').substr(0, 500)}}}},
        SizeLimitCase{"advanced", 1000,
                      {38, kWriteError, 13, "advanced.asc", true,
                       {{"out.hkl", standard::records()},
                        {"parameter_input.asc", expected_parameter_input("out.hkl", 'o')},
                        {"advanced.asc", standard_advanced().substr(0, 1000)}}}}),
    ::testing::PrintToStringParamName());

// A console that no program reads any more (`hklextract ... | head -c 10`, head ended) is a
// failed write of the console's unit, with the status of any failed write and its report on
// standard error: before the first prompt nothing is touched; after the crystal-system menu the
// records are written (the old reflection file then replaced) and the run-parameter files not.
TEST(ConsoleThatStopsReading, BeforeTheFirstPromptTouchesNothing) {
  if (test_support::launcher_in_use()) GTEST_SKIP() << "the pipes of this system's programs";
  HklextractRun run;
  const Entries before = prepare_folder(run, {{"out.hkl", "an older reflection file\r\n"}});
  const RunResult result = test_support::run_program(
      test_support::hklextract_path(), {"topas.out", "out.hkl", "o"}, "", run.folder().path(),
      test_support::FileAccess::kInherited, test_support::Console::kOutputNotRead);
  expect_whole_run(result, run.folder(),
                   {38, "", report_line(38, kWriteError, -1, "CONOUT$"), before});
}

TEST(ConsoleThatStopsReading, AfterTheMenuLeavesTheRunParameterFilesAlone) {
  if (test_support::launcher_in_use()) GTEST_SKIP() << "the pipes of this system's programs";
  HklextractRun run;
  const Entries before = prepare_folder(run, {{"out.hkl", "an older reflection file\r\n"}});
  test_support::RunningProgram program(test_support::hklextract_path(), {}, run.folder().path());
  program.write_input("topas.out\nout.hkl\n");
  ASSERT_TRUE(program.wait_for_output(crystal_system_menu()));
  program.stop_reading_output();
  // A letter of no crystal system: the run writes the refusal line to the console.
  program.write_input("q\n");
  const RunResult result = program.finish();
  EXPECT_EQ(result.exit_status, 38);
  EXPECT_EQ(result.err, report_line(38, kWriteError, -1, "CONOUT$"));
  EXPECT_EQ(run.folder().entries(), changed(before, {{"out.hkl", standard::records()}}));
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

// A read that fails later, and every read after it: the run ends with the same report once the
// pass has stopped, before anything the pass met is reported or written. A pass over a file of
// less than a chunk makes two reads, the chunk and the empty read at its end: reads 1 and 2 are
// pass 1, 3 and 4 pass 2, 5 and 6 pass 3; in the padded file read 4 falls inside pass 3.
class ReadFaultInAPass : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ReadFaultInAPass, EndsTheRunWithCode39) {
  if (test_support::launcher_in_use()) GTEST_SKIP() << kPreloadOnly;
  HklextractRun run;
  const Entries before = prepare_change(run, GetParam());
  const PreloadedChange change(GetParam().setting);
  const RunResult result = run.run("", kStandardDialogue);
  expect_fault_end(run, result, before,
                   {39, "error during read", 10, "topas.out", false, {{"out.hkl", ""}}});
}

INSTANTIATE_TEST_SUITE_P(
    Reads, ReadFaultInAPass,
    ::testing::Values(ChangeCase{"at_the_end_of_pass_1", false, "2:fail:topas.out"},
                      ChangeCase{"in_pass_2", false, "3:fail:topas.out"},
                      ChangeCase{"in_pass_3", false, "5:fail:topas.out"},
                      ChangeCase{"inside_pass_3", true, "4:fail:topas.out"}),
    ::testing::PrintToStringParamName());

// Read 7, which only a reader of a matrix stretch makes (forced to three stretches): that reader
// gives the block back, and the pass, reading it row by row, meets the failure again.
TEST(ReadFault, UnderTheStretchesEndsTheRunWithCode39) {
#if !HKL_TEST_SEAMS
  GTEST_SKIP() << "the stretch count is set only in builds with TOPAS_TOOLS_TEST_SEAMS";
#endif
  if (test_support::launcher_in_use()) GTEST_SKIP() << kPreloadOnly;
  const PreloadedChange change("7:fail:topas.out");
  {
    HklextractRun run;
    const Entries before = prepare_folder(run, {});
    const RunResult result = run.run("", kStandardDialogue);
    expect_whole_run(result, run.folder(),
                     {0, both_prompts() + crystal_system_menu(), "",
                      changed(before, standard_outputs())});
  }
  const test_support::ScopedVariable stretches("HKLEXTRACT_TEST_MATRIX_STRETCHES", "3");
  HklextractRun run;
  const Entries before = prepare_folder(run, {});
  const RunResult result = run.run("", kStandardDialogue);
  expect_fault_end(run, result, before,
                   {39, "error during read", 10, "topas.out", false, {{"out.hkl", ""}}});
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
        // Seen at the start, before the reflection file is made: nothing is written.
        AccessCase{"read_only_parameter_input", {}, std::string(kStandardDialogue),
                   "parameter_input.asc", kReadOnly,
                   {9, kDenied, 13, "parameter_input.asc", false, {}}},
        AccessCase{"read_only_advanced", {}, std::string(kStandardDialogue), "advanced.asc",
                   kReadOnly, {9, kDenied, 13, "advanced.asc", false, {}}},
        // No run-parameter file can be made in a working folder without the right to write.
        AccessCase{"read_only_working_folder",
                   {{"parameter_input.asc", std::nullopt}, {"advanced.asc", std::nullopt},
                    {"hkl/", ""}},
                   "topas.out\nhkl/out.hkl\no\n", "", kReadOnlyFolder,
                   {9, kDenied, 13, "parameter_input.asc", false, {}}}),
    ::testing::PrintToStringParamName());

}  // namespace
}  // namespace driver_test
