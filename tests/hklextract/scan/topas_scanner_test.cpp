#include "scan/topas_scanner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "process_harness.h"
#include "scan_test_support.h"

namespace hkl {
namespace {

namespace fs = std::filesystem;

// A file with the given bytes in a scratch folder of its own, removed at the end of the test.
class TempFile {
 public:
  explicit TempFile(std::string_view bytes) { dir_.write(kName, bytes); }
  std::string path() const { return dir_.file(kName).string(); }

 private:
  static constexpr std::string_view kName = "topas.out";
  test_support::ScratchDir dir_;
};

std::vector<std::string> lines_of(topas_text::LineReader& scanner) {
  std::vector<std::string> lines;
  LineRecord line;
  while (scanner.next_line(line)) lines.emplace_back(line.view());
  return lines;
}

using Lines = std::vector<std::string>;

// A line numbered by where its bytes stand, so that a piece taken from the wrong place shows.
std::string numbered_line(std::size_t length, char first) {
  std::string line(length, ' ');
  for (std::size_t i = 0; i < length; ++i) line[i] = static_cast<char>(first + i % 23);
  return line;
}

TopasScanner opened(const std::string& path) {
  TopasScanner scanner;
  EXPECT_FALSE(scanner.open(path).has_value()) << path;
  return scanner;
}

// Over the one opening, read at any offset: a pass goes on at any line it handed on, and a
// reader of the same opening starts at any offset, inside a line too, keeping its lines to their
// room.
TEST(TopasScanner, ResumesAtALineAndReadsFromAnyOffsetOfTheSameOpening) {
  const std::string long_line = numbered_line(topas_text::kReadBufferSize + 1000, 'a');
  const TempFile file("first\r\n" + numbered_line(topas_text::kReadChunk - 3, 'b') + "\r\n" +
                      long_line + "\nlast");
  TopasScanner scanner = opened(file.path());
  std::vector<std::int64_t> offsets;
  LineRecord line;
  while (scanner.next_line(line)) offsets.push_back(scanner.line_offset());
  ASSERT_EQ(offsets.size(), 4u);
  scanner.resume_at(offsets[1], 1);
  ASSERT_TRUE(scanner.next_line(line));
  EXPECT_EQ(line.number, 2);
  EXPECT_EQ(lines_of(scanner), (Lines{long_line, "last"}));
  const std::int64_t inside_long_line = offsets[2] + 5000;
  topas_text::LineReader reader = scanner.reader_at(inside_long_line);
  LineRecord room;
  room.text.reserve(long_line.size());
  ASSERT_TRUE(reader.next_line(room));
  EXPECT_EQ(room.view(), long_line.substr(5000));
  EXPECT_EQ(reader.line_offset(), inside_long_line);
  EXPECT_EQ(lines_of(reader), (Lines{"last"}));
  EXPECT_FALSE(reader.read_failed());
  topas_text::LineReader short_reader = scanner.reader_at(offsets[2]);
  LineRecord no_room;
  EXPECT_FALSE(short_reader.next_line(no_room)) << "a line past its room is given way on";
  EXPECT_FALSE(short_reader.read_failed());
}

// A read that fails, other than at the end of the file, ends the lines as that end does, and
// the scanner tells it until a pass starts again; a reader of the same opening alike.
TEST(TopasScanner, TellsTheFailedReadThatEndedItsLines) {
  // Reading this process's memory from address 0 fails with an I/O error.
  if (!fs::exists("/proc/self/mem")) GTEST_SKIP() << "needs /proc/self/mem";
  TopasScanner scanner = opened("/proc/self/mem");
  LineRecord line;
  EXPECT_FALSE(scanner.next_line(line));
  EXPECT_TRUE(scanner.read_failed());
  EXPECT_EQ(scanner.label(), "/proc/self/mem");
  scanner.start_pass();
  EXPECT_FALSE(scanner.read_failed());
  topas_text::LineReader reader = scanner.reader_at(0);
  EXPECT_FALSE(reader.next_line(line));
  EXPECT_TRUE(reader.read_failed());
}

// The file's size or modification time at the question against those at the opening.
TEST(TopasScanner, TellsAFileWrittenSinceTheOpening) {
  const TempFile file("gof 1\r\n");
  TopasScanner scanner = opened(file.path());
  EXPECT_FALSE(scanner.changed_since_opening());
  EXPECT_EQ(scanner.size_at_opening(), 7);
  std::ofstream(file.path(), std::ios::binary) << "gof 1.5\r\n";
  EXPECT_TRUE(scanner.changed_since_opening());
  EXPECT_EQ(scanner.size_at_opening(), 7);
}

TEST(TopasScanner, EveryPassStartsAtTheFirstLineOfTheFileNamedWithBlanksAround) {
  const TempFile file("first\nsecond\nthird\n");
  TopasScanner scanner = opened("  " + file.path() + " ");
  EXPECT_EQ(scanner.label(), file.path());
  LineRecord line;
  ASSERT_TRUE(scanner.next_line(line));
  ASSERT_TRUE(scanner.next_line(line));
  scanner.start_pass();
  ASSERT_TRUE(scanner.next_line(line));
  EXPECT_EQ(line.view(), "first");
  EXPECT_EQ(line.number, 1);
  EXPECT_EQ(lines_of(scanner), (Lines{"second", "third"}));
  scanner.start_pass();  // after the end of the file too
  EXPECT_EQ(lines_of(scanner), (Lines{"first", "second", "third"}));
}

TEST(TopasScanner, AFileThatCannotBeOpenedIsAFailureOfChannel10) {
  TopasScanner scanner;
  const std::optional<IoFailure> failure = scanner.open("/nonexistent-folder/run1.out");
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->code, IoError::kFileNotFound);
  EXPECT_EQ(failure->channel, 10);
  EXPECT_EQ(failure->label, "/nonexistent-folder/run1.out");
}

TEST(TopasScanner, GofLineBeginsWithTheKeyword) {
  const struct {
    std::string_view text;
    bool expected;
  } cases[] = {
      {"gof  1.2424242", true},
      {"gof", true},
      {"goffy 1.5", true},
      {"gof\t2", true},
      {" gof 1", false},
      {"GOF 1", false},
      {"go", false},
      {"", false},
      {"r_wp  5.1234567 r_exp  4.1234567 gof  1.2424242", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_gof_line(make_line_record(c.text)), c.expected) << "'" << c.text << "'";
  }
}

TEST(TopasScanner, ListAndMatrixKeywordsStandAnywhereInTheLine) {
  EXPECT_TRUE(has_reflection_list_keyword(make_line_record("\t\tload hkl_m_d_th2 I ")));
  EXPECT_TRUE(has_reflection_list_keyword(make_line_record("hkl_m_d_th2")));
  EXPECT_FALSE(has_reflection_list_keyword(make_line_record("HKL_M_D_TH2")));
  EXPECT_FALSE(has_reflection_list_keyword(make_line_record("hkl_m_d_th")));
  EXPECT_TRUE(has_matrix_keyword(make_line_record("   C_matrix_normalized")));
  EXPECT_FALSE(has_matrix_keyword(make_line_record("c_matrix_normalized")));
  EXPECT_FALSE(has_matrix_keyword(make_line_record("C_matrix_normalised")));
}

// Inputs keep old keywords as comments; the output echoes them.
TEST(TopasScanner, ListAndMatrixKeywordsInACommentAreNotFound) {
  const struct {
    std::string_view text;
    bool list;
    bool matrix;
  } cases[] = {
      {"'C_matrix_normalized", false, false},
      {"\t' load hkl_m_d_th2 I", false, false},
      {"do_errors ' C_matrix_normalized hkl_m_d_th2", false, false},
      {"C_matrix_normalized ' the matrix", false, true},
      {"\t\tload hkl_m_d_th2 I ' C_matrix_normalized", true, false},
      // Inside double-quoted text a "'" is just a character.
      {"phase_name \"it's\" C_matrix_normalized hkl_m_d_th2", true, true},
      {"phase_name \"a\" ' \"b\" C_matrix_normalized hkl_m_d_th2", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(has_reflection_list_keyword(make_line_record(c.text)), c.list) << c.text;
    EXPECT_EQ(has_matrix_keyword(make_line_record(c.text)), c.matrix) << c.text;
  }
}

TEST(TopasScanner, GofValueIsTheFirstValueAfterTheKeywordAndItsGap) {
  const struct {
    std::string_view text;
    double expected;
  } cases[] = {
      {"gof 1.2345", 1.2345},
      {"gof\t1.2345", 1.2345},
      {"gof  1.2424242", 1.2424242},
      {"gof 1.2345   and more text", 1.2345},
      {"gof \t \t2", 2.0},
      {"goffy 1.5", 1.5},
      {"gof 1.5d0", 1.5},
      {"gof ,", 0.0},  // a null value leaves the value at 0
  };
  for (const auto& c : cases) {
    double value = 99.0;
    FieldError error;
    EXPECT_TRUE(read_gof_value(scan_test::topas_line(c.text), value, error)) << c.text;
    EXPECT_EQ(value, c.expected) << "'" << c.text << "'";
  }
}

TEST(TopasScanner, GofLineWithoutAValueReadsTheWholeLine) {
  const struct {
    std::string_view text;
    IoError code;
    std::string_view field;
  } cases[] = {
      {"gof", IoError::kSyntax, "gof"},
      {"gof   ", IoError::kSyntax, "gof   "},
      {"gof\t", IoError::kSyntax, "gof\\x09"},  // the tab shown as a control byte
      {"gof x", IoError::kSyntax, "x"},
      {"gof 1.2.3", IoError::kSyntax, "1.2.3"},
      {"gof 1e999", IoError::kConversion, "1e999"},
  };
  for (const auto& c : cases) {
    double value = 0.0;
    FieldError error;
    EXPECT_FALSE(read_gof_value(scan_test::topas_line(c.text), value, error)) << c.text;
    EXPECT_EQ(scan_test::described(error), scan_test::field_error(c.code, c.field)) << c.text;
  }
}

TEST(TopasScanner, IntensityLineContainsTheNamePrefixInUpperCase) {
  EXPECT_TRUE(is_intensity_line(make_line_record("INT1                   6:  100")));
  EXPECT_TRUE(is_intensity_line(make_line_record("\t\t\t   1   1   1   8  9.4  9.3 INT1 0.09`_0.003")));
  EXPECT_TRUE(is_intensity_line(make_line_record("xPRINTy")));
  EXPECT_FALSE(is_intensity_line(make_line_record("int1 6: 100")));
  EXPECT_FALSE(is_intensity_line(make_line_record("IN")));
}

// Matrix rows are told by their label, so that other parameters named with "INT" are not.
TEST(TopasScanner, IntensityRowIsLabelledINTDigitsAndABlankOrTab) {
  const struct {
    std::string_view text;
    bool expected;
  } cases[] = {
      {"INT1                   6:  100", true},
      {"INT117                122:   -0   1-100", true},
      {"  \t INT12\t 9:  100", true},
      {"INT1 12:  100", true},
      {"height_INT             7:  100", false},
      {"ZEROPOINT              8:  100", false},
      {"bkgINTc                5:  100", false},
      {"INT                    6:  100", false},   // no digits
      {"INTx1                  6:  100", false},
      {"INT1_                  6:  100", false},   // the label goes on after the digits
      {"INT12", false},                            // nothing after the digits
      {"int1                   6:  100", false},
      {"xINT1                  6:  100", false},
      {"'INT1                  6:  100", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_intensity_row(make_line_record(c.text)), c.expected) << "'" << c.text << "'";
  }
}

}  // namespace
}  // namespace hkl
