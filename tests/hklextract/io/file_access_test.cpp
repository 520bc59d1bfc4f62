// Typed names become the names opened and the full paths reported; every way an opening can
// fail ends the run with its code and the file's full path.

#include "io/file_access.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "scratch_working_dir.h"

namespace hkl {
namespace {

using ::testing::Eq;
using ::testing::ExitedWithCode;

TEST(FileAccess, BlanksAroundTheTypedNameAreIgnoredForOpening) {
  struct Case {
    std::string_view typed, opened;
  };
  const Case cases[] = {
      {"run1.out", "run1.out"}, {"  run1.out  ", "run1.out"}, {"my run.out", "my run.out"},
      {"\trun1.out", "\trun1.out"}, {"", ""},                  {"    ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(name_for_opening(c.typed), c.opened) << '"' << c.typed << '"';
}

// Failures that this system cannot produce: Windows reports characters a name may not hold as
// an invalid argument, and a name too long for the file system as not found.
TEST(FileAccess, WindowsFailuresOfTheNameAreNameErrors) {
  const std::string long_component(256, 'n');
  EXPECT_EQ(open_failure_code("a?b.hkl", EINVAL), IoError::kBadFileName);
  EXPECT_EQ(open_failure_code("data/" + long_component + "/x.hkl", ENOENT), IoError::kBadFileName);
  EXPECT_EQ(open_failure_code("data/" + std::string(255, 'n'), ENOENT), IoError::kFileNotFound);
}

using FileAccessTest = test_support::ScratchWorkingDir;

// The full path is the name as the system looks it up from the working directory: "." and
// repeated separators left out, ".." kept, since after a link to a folder it leads elsewhere.
TEST_F(FileAccessTest, FullPathIsTheNameJoinedToTheWorkingDirectory) {
  const std::string here = folder().string();
  struct Case {
    std::string_view typed;
    std::string full;
  };
  const Case cases[] = {
      {"data.hkl", here + "/data.hkl"},
      {" data.hkl  ", here + "/data.hkl"},
      {"./sub/../data.hkl", here + "/sub/../data.hkl"},
      {"../up.hkl", here + "/../up.hkl"},
      {"/data/./runs//../run1.out", "/data/runs/../run1.out"},
      {"sub/", here + "/sub/"},
      {"", ""},
      {"   ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(full_path_label(c.typed), c.full) << '"' << c.typed << '"';
}

// Every name that leads to one file leads to one target, whatever spelling or link, also a
// link to a file not made yet; asking makes nothing.
TEST_F(FileAccessTest, NamesOfOneFileLeadToOneTarget) {
  namespace fs = std::filesystem;
  using Kind = platform::NameTarget::Kind;
  dir().write("a.out", "gof 1\n");
  dir().write("other.asc", "x\n");
  fs::create_directory(folder() / "sub");
  fs::create_hard_link(folder() / "a.out", folder() / "hard.hkl");
  fs::create_symlink("a.out", folder() / "soft.hkl");
  fs::create_symlink("missing.asc", folder() / "dangling.hkl");
  fs::create_symlink("dangling.hkl", folder() / "chain.hkl");
  fs::create_symlink(".", folder() / "here");
  const platform::NameTarget a = look_up_for_writing("a.out");
  const platform::NameTarget missing = look_up_for_writing("missing.asc");
  ASSERT_EQ(a.kind, Kind::kFile);
  ASSERT_EQ(missing.kind, Kind::kMissing);
  struct Case {
    std::string name;
    const platform::NameTarget* same_as;  // null: neither
  };
  const Case cases[] = {
      {" ./a.out ", &a},          {"hard.hkl", &a},        {"soft.hkl", &a},
      {"here/sub/../a.out", &a},  {full_path("a.out"), &a}, {"other.asc", nullptr},
      {"dangling.hkl", &missing}, {"chain.hkl", &missing}, {"here/missing.asc", &missing},
      {"sub/missing.asc", nullptr},
  };
  for (const Case& c : cases) {
    const platform::NameTarget target = look_up_for_writing(c.name);
    EXPECT_EQ(target.error, 0) << c.name;
    EXPECT_EQ(platform::one_target(target, a), c.same_as == &a) << c.name;
    EXPECT_EQ(platform::one_target(target, missing), c.same_as == &missing) << c.name;
  }
  // No file to compare, and the error its opening for writing meets.
  struct Nowhere {
    std::string name;
    int error;
  };
  const Nowhere nowhere[] = {{"sub", EISDIR}, {"", ENOENT}, {"/dev/null", 0},
                             {"nofolder/x.asc", ENOENT}, {"a.out/x.asc", ENOTDIR},
                             {std::string("a.out\0", 6), EINVAL}};
  for (const Nowhere& n : nowhere) {
    const platform::NameTarget target = look_up_for_writing(n.name);
    EXPECT_EQ(target.kind, Kind::kOther) << n.name;
    EXPECT_EQ(target.error, n.error) << n.name;
  }
  EXPECT_FALSE(fs::exists(folder() / "missing.asc"));
}

// An output file is opened without being cut; the opening makes a missing file, also at the end
// of a link to a file not there yet, and tells that it made it. A refused file is closed, never
// removed: a file made by the opening stays, empty, and every other keeps its bytes.
TEST_F(FileAccessTest, AnOutputFileIsMadeOnlyWhereNoneIsAndNeverRemoved) {
  namespace fs = std::filesystem;
  dir().write("old.hkl", "old records\n");
  fs::create_symlink("target.hkl", folder() / "dangling.hkl");
  struct Case {
    std::string_view name;
    bool created;
  };
  for (const Case c : {Case{"old.hkl", false}, Case{"new.hkl", true}, Case{"dangling.hkl", true},
                       Case{"new.hkl", false}}) {
    OutputFile file;
    open_output_file_or_report(file, c.name, 11);
    EXPECT_EQ(file.created, c.created) << c.name;
    close_unwritten(file);
  }
  EXPECT_EQ(dir().read("old.hkl"), "old records\n");
  EXPECT_EQ(dir().read("new.hkl"), "");
  EXPECT_EQ(dir().read("target.hkl"), "");
  EXPECT_TRUE(fs::is_symlink(folder() / "dangling.hkl"));
}

TEST_F(FileAccessTest, ExistingFileOpensForReading) {
  dir().write("run1.out", "gof 1.5\n");
  std::FILE* stream = open_input_file_or_report(" run1.out ", 10);
  ASSERT_NE(stream, nullptr);
  char bytes[16] = {};
  EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, stream), 8u);
  EXPECT_STREQ(bytes, "gof 1.5\n");
  std::fclose(stream);
}

enum class Mode { kRead, kWrite };

// Opens as the driver does and, if that succeeds, ends the child quietly.
void open_for(Mode mode, std::string_view name, int channel) {
  if (mode == Mode::kRead) {
    open_input_file_or_report(name, channel);
  } else {
    OutputFile file;
    open_output_file_or_report(file, name, channel);
  }
  std::_Exit(0);
}

struct OpenFailure {
  std::string_view what;
  Mode mode;
  std::string name;
  int code;
  std::string message;  // with %s for the full path
};

TEST_F(FileAccessTest, EachOpeningFailureHasItsCode) {
  dir().write("plain.txt", "not a folder");
  std::filesystem::create_directory("folder");
  const std::string too_long(300, 'n');
  const OpenFailure cases[] = {
      {"missing file", Mode::kRead, "missing.out", 29, "file not found"},
      {"missing folder", Mode::kRead, "nowhere/run1.out", 29, "file not found"},
      {"missing folder", Mode::kWrite, "nowhere/data.hkl", 29, "file not found"},
      {"file used as a folder", Mode::kRead, "plain.txt/run1.out", 29, "file not found"},
      {"file used as a folder", Mode::kWrite, "plain.txt/data.hkl", 29, "file not found"},
      {"folder", Mode::kRead, "folder", 9, "permission to access file denied"},
      {"folder", Mode::kWrite, " folder ", 9, "permission to access file denied"},
      {"name too long", Mode::kRead, too_long, 43, "file name specification error"},
      {"name too long", Mode::kWrite, too_long + ".hkl", 43, "file name specification error"},
  };
  for (const OpenFailure& c : cases) {
    const int channel = c.mode == Mode::kRead ? 10 : 11;
    const std::string report = "iodiag: severe (" + std::to_string(c.code) + "): " + c.message +
                               ", unit " + std::to_string(channel) + ", file " +
                               full_path_label(c.name) + "\r\n";
    SCOPED_TRACE(std::string(c.what) + ": " + report);
    EXPECT_EXIT(open_for(c.mode, c.name, channel), ExitedWithCode(c.code), Eq(report));
  }
  EXPECT_FALSE(std::filesystem::exists("nowhere"));
}

TEST_F(FileAccessTest, BlankNameIsNotFoundWithAnEmptyLabel) {
  for (const Mode mode : {Mode::kRead, Mode::kWrite}) {
    EXPECT_EXIT(open_for(mode, "   ", 10), ExitedWithCode(29),
                Eq("iodiag: severe (29): file not found, unit 10, file \r\n"));
  }
}

// The name is shown up to the NUL, blanks around it ignored as ever; nothing is opened or made,
// not even under the name before the NUL.
TEST_F(FileAccessTest, NulInTheNameIsANameErrorShownUpToTheNul) {
  struct Case {
    std::string typed;
    std::string shown;
  };
  const Case cases[] = {
      {std::string(" data\0.hkl", 10), full_path_label("data")},
      {std::string("data.hkl\0", 9), full_path_label("data.hkl")},
      {std::string("\0data.hkl", 9), ""},
  };
  for (const Case& c : cases) {
    for (const Mode mode : {Mode::kRead, Mode::kWrite}) {
      EXPECT_EXIT(open_for(mode, c.typed, 11), ExitedWithCode(43),
                  Eq("iodiag: severe (43): file name specification error, unit 11, file " +
                     c.shown + "\r\n"));
    }
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder()));
}

// The superuser may open anything, so the child gives up its rights before opening.
void open_without_privileges(Mode mode, std::string_view name, int channel) {
  if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(99);
  open_for(mode, name, channel);
}

TEST_F(FileAccessTest, FileWithoutAccessRightsIsDenied) {
  dir().write("secret.out", "gof 1\n");
  dir().write("locked.hkl", "old record\r\n");
  std::filesystem::permissions(folder(), std::filesystem::perms::all);
  std::filesystem::permissions("secret.out", std::filesystem::perms::none);
  std::filesystem::permissions("locked.hkl", std::filesystem::perms::owner_read |
                                                 std::filesystem::perms::group_read |
                                                 std::filesystem::perms::others_read);
  EXPECT_EXIT(open_without_privileges(Mode::kRead, "secret.out", 10), ExitedWithCode(9),
              Eq("iodiag: severe (9): permission to access file denied, unit 10, file " +
                 full_path("secret.out") + "\r\n"));
  EXPECT_EXIT(open_without_privileges(Mode::kWrite, "locked.hkl", 11), ExitedWithCode(9),
              Eq("iodiag: severe (9): permission to access file denied, unit 11, file " +
                 full_path("locked.hkl") + "\r\n"));
  EXPECT_EQ(dir().read("locked.hkl"), "old record\r\n");
  EXPECT_EXIT(open_without_privileges(Mode::kRead, "locked.hkl", 10), ExitedWithCode(0), Eq(""))
      << "a read-only file is read normally";
}

}  // namespace
}  // namespace hkl
