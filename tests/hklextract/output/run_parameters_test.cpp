// parameter_input.asc and advanced.asc, byte for byte, in the working directory.

#include "output/run_parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "expected_run_parameters.h"
#include "process_harness.h"
#include "scratch_working_dir.h"

namespace hkl {
namespace {

using test_support::expected_advanced;
using test_support::expected_parameter_input;
using test_support::lines_of;

// Each helper opens, writes and closes one file by its fixed name, then returns its bytes, so a
// second call in the same test writes over the file of the first.
class RunParametersTest : public test_support::ScratchWorkingDir {
 protected:
  std::string parameter_input(std::string_view typed_name, char letter) {
    OutputFile file;
    EXPECT_FALSE(open_run_parameter_file(file, kParameterInputName));
    // Starts as true so that the check below proves that the writer itself set it to false.
    bool name_in_utf8 = true;
    EXPECT_TRUE(write_parameter_input(file, typed_name, letter, name_in_utf8));
    EXPECT_FALSE(name_in_utf8) << typed_name;
    EXPECT_TRUE(close_output_file(file));
    return dir().read("parameter_input.asc");
  }
  std::string advanced(double goodness_of_fit) {
    OutputFile file;
    EXPECT_FALSE(open_run_parameter_file(file, kAdvancedName));
    EXPECT_TRUE(write_advanced(file, goodness_of_fit));
    EXPECT_TRUE(close_output_file(file));
    return dir().read("advanced.asc");
  }
};

TEST_F(RunParametersTest, ParameterInputByteForByte) {
  EXPECT_EQ(parameter_input("data.hkl", 't'), expected_parameter_input("data.hkl", 't'));
}

TEST_F(RunParametersTest, AdvancedByteForByte) {
  // 2.0 times the single-precision 0.9 is about 1.79999995, which four decimals round to 1.8000.
  EXPECT_EQ(advanced(2.0), expected_advanced("  1.8000"));
}

// Blanks typed before or after the name are kept and the four are added to them, so "data.hkl"
// typed with two blanks after it ends in six. The long names have 128 and 129 characters, and
// neither is cut.
TEST_F(RunParametersTest, NameLineIsTheNameAsTypedAndFourBlanks) {
  const std::string long_name = std::string(124, 'n') + ".hkl";
  struct Case {
    std::string typed;
    std::string line6;
  };
  const Case cases[] = {
      {"data.hkl", "data.hkl    "},
      {" data.hkl", " data.hkl    "},
      {"data.hkl  ", "data.hkl      "},
      {"", "    "},
      {long_name, long_name + "    "},
      {long_name + "x", long_name + "x    "},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> lines = lines_of(parameter_input(c.typed, 'o'));
    // The line count is asserted before lines[5], the sixth line, is taken, because indexing past
    // the end of a vector is undefined.
    ASSERT_EQ(lines.size(), 23u) << '"' << c.typed << '"';
    EXPECT_EQ(lines[5], c.line6) << '"' << c.typed << '"';
  }
}

TEST_F(RunParametersTest, RescaleFactorLine) {
  struct Case {
    double goodness_of_fit;
    std::string_view value_columns;
  };
  // The factor has eight columns and four decimals. 1110 gives about 998.99997 and rounds to
  // 999.0000, which just fits; 1112 gives about 1000.8 and would need nine columns. The minus sign
  // takes a column, so on the negative side -110 fits and -112 does not.
  const Case cases[] = {
      {2.0, "  1.8000"},
      {1.0000555667, "  0.9000"},  // 0.9 as a double would give 0.9001
      {1110.0, "999.0000"},
      {1112.0, "********"},
      {-110.0, "-99.0000"},
      {-112.0, "********"},
      {std::nan(""), "     NaN"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> lines = lines_of(advanced(c.goodness_of_fit));
    ASSERT_EQ(lines.size(), 35u) << c.goodness_of_fit;
    EXPECT_EQ(lines[7], std::string(c.value_columns) + "        (rescale errors, for explanation see +)")
        << c.goodness_of_fit;
  }
}

// The long literal is the exact value of 0.9 as a float. The comparison is exact, so the product
// must be formed in double precision from that constant; 0.9 as a double would fail both checks.
TEST(RunParameters, RescaleFactorUsesSinglePrecisionNineTenths) {
  EXPECT_EQ(rescale_factor(1.0), 0.89999997615814208984375);
  EXPECT_EQ(rescale_factor(1.0000555667), 1.0000555667 * 0.89999997615814208984375);
}

TEST_F(RunParametersTest, ExistingLongerFilesHoldExactlyTheNewLines) {
  // The first two calls find no earlier file, so their bytes serve as the reference for the runs
  // over the old, longer content.
  const std::string fresh_parameter_input = parameter_input("data.hkl", 'd');
  const std::string fresh_advanced = advanced(1.0);
  const std::string old_lines = test_support::repeated_lines(std::string(90, '#'), 100);
  dir().write("parameter_input.asc", old_lines);
  dir().write("advanced.asc", old_lines);
  EXPECT_EQ(parameter_input("data.hkl", 'd'), fresh_parameter_input);
  EXPECT_EQ(advanced(1.0), fresh_advanced);
}

TEST_F(RunParametersTest, DirectoryInTheWayIsDenied) {
  // A directory of the same name makes the open itself fail, so the failure comes back from the
  // open call with the code, the unit and the full path.
  std::filesystem::create_directory("advanced.asc");
  OutputFile file;
  const std::optional<IoFailure> failure = open_run_parameter_file(file, kAdvancedName);
  // Asserted because the lines below dereference the optional.
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->code, IoError::kPermissionDenied);
  EXPECT_EQ(failure->channel, 13);
  EXPECT_EQ(failure->label, full_path("advanced.asc"));
}

// Without a buffer, parameter_input.asc on a full disk fails at its write, at its own unit.
TEST_F(RunParametersTest, FullDiskFailsAtTheWrite) {
  // On Linux /dev/full can be opened, but writes to it fail for lack of space. The link therefore
  // lets the open succeed and moves the failure to the write.
  std::filesystem::create_symlink("/dev/full", "parameter_input.asc");
  OutputFile file;
  ASSERT_FALSE(open_run_parameter_file(file, kParameterInputName));
  bool name_in_utf8 = true;
  EXPECT_FALSE(write_parameter_input(file, "data.hkl", 'o', name_in_utf8));
  // After the failed write the file object still holds the unit and the full path, so a caller can
  // report the failure from it.
  EXPECT_TRUE(file.failed);
  EXPECT_EQ(file.channel, 13);
  EXPECT_EQ(file.label, full_path("parameter_input.asc"));
}

}  // namespace
}  // namespace hkl
