// Typed names become the names opened and the full paths reported; every way an opening can
// fail gives its code and the file's full path.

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
    ASSERT_FALSE(open_output_file(file, c.name, 11)) << c.name;
    EXPECT_EQ(file.created, c.created) << c.name;
  }
  EXPECT_EQ(dir().read("old.hkl"), "old records\n");
  EXPECT_EQ(dir().read("new.hkl"), "");
  EXPECT_EQ(dir().read("target.hkl"), "");
  EXPECT_TRUE(fs::is_symlink(folder() / "dangling.hkl"));
}

TEST_F(FileAccessTest, ExistingFileOpensForReading) {
  dir().write("run1.out", "gof 1.5\n");
  std::FILE* stream = nullptr;
  ASSERT_FALSE(open_input_file(" run1.out ", 10, stream));
  ASSERT_NE(stream, nullptr);
  char bytes[16] = {};
  EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, stream), 8u);
  EXPECT_STREQ(bytes, "gof 1.5\n");
  std::fclose(stream);
}

enum class Mode { kRead, kWrite };

// The failure of an opening as the driver makes it, as its report names it: "code: unit, file".
std::string failure_of(Mode mode, std::string_view name, int channel) {
  std::optional<IoFailure> failure;
  if (mode == Mode::kRead) {
    std::FILE* stream = nullptr;
    failure = open_input_file(name, channel, stream);
    if (stream != nullptr) std::fclose(stream);
  } else {
    OutputFile file;
    failure = open_output_file(file, name, channel);
  }
  if (!failure) return "opened";
  return std::to_string(static_cast<int>(failure->code)) + ": unit " +
         std::to_string(failure->channel) + ", file " + failure->label;
}

struct OpenFailure {
  std::string_view what;
  Mode mode;
  std::string name;
  int code;
};

TEST_F(FileAccessTest, EachOpeningFailureHasItsCode) {
  dir().write("plain.txt", "not a folder");
  std::filesystem::create_directory("folder");
  const std::string too_long(300, 'n');
  const OpenFailure cases[] = {
      {"missing file", Mode::kRead, "missing.out", 29},
      {"missing folder", Mode::kRead, "nowhere/run1.out", 29},
      {"missing folder", Mode::kWrite, "nowhere/data.hkl", 29},
      {"file used as a folder", Mode::kRead, "plain.txt/run1.out", 29},
      {"file used as a folder", Mode::kWrite, "plain.txt/data.hkl", 29},
      {"folder", Mode::kRead, "folder", 9},
      {"folder", Mode::kWrite, " folder ", 9},
      {"name too long", Mode::kRead, too_long, 43},
      {"name too long", Mode::kWrite, too_long + ".hkl", 43},
  };
  for (const OpenFailure& c : cases) {
    const int channel = c.mode == Mode::kRead ? 10 : 11;
    EXPECT_EQ(failure_of(c.mode, c.name, channel),
              std::to_string(c.code) + ": unit " + std::to_string(channel) + ", file " +
                  full_path_label(c.name))
        << c.what;
  }
  EXPECT_FALSE(std::filesystem::exists("nowhere"));
}

TEST_F(FileAccessTest, BlankNameIsNotFoundWithAnEmptyLabel) {
  for (const Mode mode : {Mode::kRead, Mode::kWrite}) {
    EXPECT_EQ(failure_of(mode, "   ", 10), "29: unit 10, file ");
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
      EXPECT_EQ(failure_of(mode, c.typed, 11), "43: unit 11, file " + c.shown);
    }
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder()));
}

// The superuser may open anything, so a child gives up its rights before opening, and tells
// what it met on standard error.
void open_without_privileges(Mode mode, std::string_view name, int channel) {
  if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(99);
  std::fputs(failure_of(mode, name, channel).c_str(), stderr);
  std::_Exit(0);
}

TEST_F(FileAccessTest, FileWithoutAccessRightsIsDenied) {
  using ::testing::Eq;
  using ::testing::ExitedWithCode;
  dir().write("secret.out", "gof 1\n");
  dir().write("locked.hkl", "old record\r\n");
  std::filesystem::permissions(folder(), std::filesystem::perms::all);
  std::filesystem::permissions("secret.out", std::filesystem::perms::none);
  std::filesystem::permissions("locked.hkl", std::filesystem::perms::owner_read |
                                                 std::filesystem::perms::group_read |
                                                 std::filesystem::perms::others_read);
  EXPECT_EXIT(open_without_privileges(Mode::kRead, "secret.out", 10), ExitedWithCode(0),
              Eq("9: unit 10, file " + full_path("secret.out")));
  EXPECT_EXIT(open_without_privileges(Mode::kWrite, "locked.hkl", 11), ExitedWithCode(0),
              Eq("9: unit 11, file " + full_path("locked.hkl")));
  EXPECT_EQ(dir().read("locked.hkl"), "old record\r\n");
  EXPECT_EXIT(open_without_privileges(Mode::kRead, "locked.hkl", 10), ExitedWithCode(0),
              Eq("opened"))
      << "a read-only file is read normally";
}

}  // namespace
}  // namespace hkl
