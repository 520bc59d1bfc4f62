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

std::vector<std::string> lines_of(TopasScanner& scanner) {
  std::vector<std::string> lines;
  LineRecord line;
  while (scanner.next_line(line)) lines.emplace_back(line.view());
  return lines;
}

std::vector<std::string> read_all_lines(std::string_view bytes) {
  const TempFile file(bytes);
  TopasScanner scanner;
  scanner.open(file.path());
  return lines_of(scanner);
}

using Lines = std::vector<std::string>;

TEST(TopasScanner, CrLfAndLfLineEndsGiveTheSameLines) {
  const Lines expected = {"gof  1.2424242", "", "  trailing blanks  ", "\ttab", "a\rb", ""};
  std::string lf;
  std::string crlf;
  for (const std::string& line : expected) {
    lf += line + "\n";
    crlf += line + "\r\n";
  }
  EXPECT_EQ(read_all_lines(lf), expected);
  EXPECT_EQ(read_all_lines(crlf), expected);
}

TEST(TopasScanner, LineEndsAtTheEndOfTheFile) {
  const struct {
    std::string_view bytes;
    Lines expected;
  } cases[] = {
      {"", {}},
      {"\n", {""}},
      {"\r\n", {""}},
      {"gof 1", {"gof 1"}},           // a last line without a line feed is a line
      {"a\nb", {"a", "b"}},
      {"a\n\n", {"a", ""}},
      {"a\r", {"a\r"}},               // a carriage return not before a line feed is kept
      {"a\r\r\n", {"a\r"}},           // only one carriage return belongs to the line end
      {"\r", {"\r"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_all_lines(c.bytes), c.expected) << "file \"" << c.bytes << "\"";
  }
}

TEST(TopasScanner, LinesOfAnyLengthAndLineEndsAcrossBufferRefills) {
  // A line much longer than the line capacity and the read chunk, a line whose carriage
  // return is the last byte of a chunk, and one whose line feed is the first of a chunk.
  const std::string huge(3 * kReadChunk + 12345, 'x');
  const std::string before_cr_split(kReadChunk - 1, 'c');
  const std::string before_lf_split(kReadChunk - 2, 'l');
  EXPECT_EQ(read_all_lines(huge + "\r\nend"), (Lines{huge, "end"}));
  EXPECT_EQ(read_all_lines(before_cr_split + "\r\nnext\r\n"), (Lines{before_cr_split, "next"}));
  EXPECT_EQ(read_all_lines(before_lf_split + "\r\nnext"), (Lines{before_lf_split, "next"}));
  EXPECT_EQ(read_all_lines(std::string(kReadChunk, 'z')), (Lines{std::string(kReadChunk, 'z')}));
}

// A line of `length` bytes whose every byte tells where it stands, so that a piece moved to the
// wrong place or taken twice shows.
std::string numbered_line(std::size_t length, char first) {
  std::string line(length, ' ');
  for (std::size_t i = 0; i < length; ++i) line[i] = static_cast<char>(first + i % 23);
  return line;
}

// A second line that begins `unfinished` bytes before the end of the first buffer full: it
// moves to the buffer's start when it leaves room for a chunk beside it (up to the longest that
// does), and is gathered when it does not, over several refills when it is longer than the
// buffer; it may also end before the buffer does. With line feeds and with carriage returns,
// which may fall on the last byte of a buffer full.
TEST(TopasScanner, LinesAcrossTheEndOfTheReadBufferAreReadWhole) {
  const std::size_t longest_moved = kReadBufferSize - kReadChunk;
  const std::size_t unfinished_parts[] = {0, 1, 2, kReadAlignment + 1, 100000,
                                          longest_moved - 1, longest_moved, longest_moved + 1};
  for (const std::string_view line_end : {"\n", "\r\n"}) {
    for (const std::size_t unfinished : unfinished_parts) {
      const std::string first =
          numbered_line(kReadBufferSize - unfinished - line_end.size(), 'a');
      const std::size_t second_lengths[] = {0, unfinished / 2, unfinished + 1, 3 * kReadChunk,
                                            2 * kReadBufferSize + 7};
      for (const std::size_t length : second_lengths) {
        const std::string second = numbered_line(length, 'A');
        const std::string bytes =
            first + std::string(line_end) + second + std::string(line_end) + "end";
        ASSERT_EQ(read_all_lines(bytes), (Lines{first, second, "end"}))
            << unfinished << " bytes unfinished, second line " << length << ", line end "
            << line_end.size();
      }
    }
  }
}

// The offset of each line's first byte in the file, over lines moved to the buffer's start and
// lines gathered beyond it, in every pass: the matrix stretches begin at it.
TEST(TopasScanner, LinesCarryTheOffsetOfTheirFirstByte) {
  const std::string first = numbered_line(kReadBufferSize - 100000 - 2, 'a');
  const std::size_t second_lengths[] = {0, 50000, kReadBufferSize - kReadChunk + 1,
                                        2 * kReadBufferSize + 7};
  for (const std::size_t length : second_lengths) {
    const std::string bytes = first + "\r\n" + numbered_line(length, 'A') + "\r\n\nend";
    std::vector<std::int64_t> line_starts = {0};
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
      if (bytes[i] == '\n') line_starts.push_back(static_cast<std::int64_t>(i) + 1);
    }
    const TempFile file(bytes);
    TopasScanner scanner;
    scanner.open(file.path());
    for (int pass = 1; pass <= 2; ++pass) {
      scanner.start_pass();
      std::vector<std::int64_t> offsets;
      LineRecord line;
      while (scanner.next_line(line)) offsets.push_back(scanner.line_offset());
      EXPECT_EQ(offsets, line_starts) << "second line " << length << ", pass " << pass;
    }
  }
}

// A pass may go on at any line it has handed on, with that line's number, and a reader of the
// same opening may start at any offset, inside a line too: both cut the lines that follow as a
// pass from the first line does, over lines moved, gathered and split across buffer refills.
TEST(TopasScanner, ResumesAtALineAndReadsFromAnyOffsetOfTheSameOpening) {
  const std::string long_line = numbered_line(kReadBufferSize + 1000, 'a');
  const std::string bytes = "first\r\n" + numbered_line(kReadChunk - 3, 'b') + "\r\n" + long_line +
                            "\nlast";
  const TempFile file(bytes);
  TopasScanner scanner;
  scanner.open(file.path());
  std::vector<std::int64_t> offsets;
  Lines all;
  LineRecord line;
  while (scanner.next_line(line)) {
    offsets.push_back(scanner.line_offset());
    all.emplace_back(line.view());
  }
  for (std::size_t k = 0; k < all.size(); ++k) {
    SCOPED_TRACE("line " + std::to_string(k + 1));
    scanner.resume_at(offsets[k], static_cast<std::int64_t>(k));
    ASSERT_TRUE(scanner.next_line(line));
    EXPECT_EQ(line.number, static_cast<std::int64_t>(k) + 1);
    EXPECT_EQ(scanner.line_offset(), offsets[k]);
    EXPECT_EQ(lines_of(scanner), Lines(all.begin() + static_cast<std::ptrdiff_t>(k) + 1, all.end()));
  }
  const std::int64_t inside_long_line = offsets[2] + 5000;
  TopasScanner reader = scanner.reader_at(inside_long_line);
  ASSERT_TRUE(reader.next_line(line));
  EXPECT_EQ(line.view(), long_line.substr(5000));
  EXPECT_EQ(reader.line_offset(), inside_long_line);
  EXPECT_EQ(lines_of(reader), (Lines{"last"}));
  EXPECT_FALSE(reader.read_failed());
}

// A read that fails, other than at the end of the file, ends the lines as that end does, and
// the scanner tells it until a pass starts again; a reader of the same opening alike.
TEST(TopasScanner, TellsTheFailedReadThatEndedItsLines) {
  // Reading this process's memory from address 0 fails with an I/O error.
  if (!fs::exists("/proc/self/mem")) GTEST_SKIP() << "needs /proc/self/mem";
  TopasScanner scanner;
  scanner.open("/proc/self/mem");
  LineRecord line;
  EXPECT_FALSE(scanner.next_line(line));
  EXPECT_TRUE(scanner.read_failed());
  EXPECT_FALSE(scanner.next_line(line));
  EXPECT_TRUE(scanner.read_failed());
  scanner.start_pass();
  EXPECT_FALSE(scanner.read_failed());
  TopasScanner reader = scanner.reader_at(0);
  EXPECT_FALSE(reader.next_line(line));
  EXPECT_TRUE(reader.read_failed());
}

// The file's size or modification time at the question against those at the opening.
TEST(TopasScanner, TellsAFileWrittenSinceTheOpening) {
  const TempFile file("gof 1\r\n");
  TopasScanner scanner;
  scanner.open(file.path());
  EXPECT_FALSE(scanner.changed_since_opening());
  EXPECT_EQ(scanner.size_at_opening(), 7);
  std::ofstream(file.path(), std::ios::binary) << "gof 1.5\r\n";
  EXPECT_TRUE(scanner.changed_since_opening());
  EXPECT_EQ(scanner.size_at_opening(), 7);
}

TEST(TopasScanner, LinesCarryTheirNumberAndTheScannerTheFullPathOfTheFile) {
  const TempFile file("one\r\ntwo\r\nthree");
  TopasScanner scanner;
  scanner.open("  " + file.path() + " ");
  EXPECT_EQ(scanner.label(), file.path());
  LineRecord line;
  ASSERT_TRUE(scanner.next_line(line));
  ASSERT_TRUE(scanner.next_line(line));
  EXPECT_EQ(line.view(), "two");
  EXPECT_EQ(line.number, 2);
  ASSERT_TRUE(scanner.next_line(line));
  EXPECT_EQ(line.number, 3);
  EXPECT_FALSE(scanner.next_line(line));
}

TEST(TopasScanner, EveryPassStartsAtTheFirstLine) {
  const TempFile file("first\nsecond\nthird\n");
  TopasScanner scanner;
  scanner.open(file.path());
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

// The first line of a pass is read to the start of the buffer, and read where it lies.
TEST(TopasScanner, ReadBufferStaysOnAPageBoundaryOverEveryPass) {
  const TempFile file("first\nsecond\n");
  TopasScanner scanner;
  scanner.open(file.path());
  LineRecord line;
  for (int pass = 1; pass <= 3; ++pass) {
    scanner.start_pass();
    ASSERT_TRUE(scanner.next_line(line));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(line.data) % kReadAlignment, 0u) << pass;
    EXPECT_EQ(lines_of(scanner), (Lines{"second"})) << pass;
  }
  // A reader starts at the page that holds its first byte.
  TopasScanner reader = scanner.reader_at(6);
  ASSERT_TRUE(reader.next_line(line));
  EXPECT_EQ(line.view(), "second");
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(line.data - 6) % kReadAlignment, 0u);
}

TEST(TopasScannerDeathTest, FileThatCannotBeOpenedEndsTheRunOnChannel10) {
  TopasScanner scanner;
  EXPECT_EXIT(scanner.open("/nonexistent-folder/run1.out"), testing::ExitedWithCode(29),
              scan_test::exactly("iodiag: severe (29): file not found, unit 10, file "
                                 "/nonexistent-folder/run1.out\r\n"));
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
