#include "scan/matrix_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan_test_support.h"

namespace hkl {
namespace {

using scan_test::described;
using scan_test::field_error;
using scan_test::topas_line;
using Row = std::vector<std::int32_t>;
using Entries = decltype(CorrelationBand::entries);

// A row as the pass reads it, its first ":" found once; the error as described(), empty when
// the row was read.
std::string read_row(const LineRecord& line, std::int64_t column_count, Row& row) {
  FieldError error;
  return read_matrix_row(line, row_colon(line), column_count, row, error) ? "" : described(error);
}

std::int32_t row_number_of(std::string_view text) {
  const LineRecord line = topas_line(text);
  FieldError error;
  std::int32_t row_number = -77;
  EXPECT_TRUE(read_row_number(line, row_colon(line), row_number, error)) << text;
  return row_number;
}

TEST(MatrixReader, RowNumberIsReadFromFourPositionsBeforeTheColon) {
  const struct {
    std::string_view text;
    std::int32_t expected;
  } cases[] = {
      {"INT1                   6:  100   0", 6},
      {"INT1                  12:  100", 12},
      {"INT117               1234:  100", 1234},
      {"INT1 12:  100", 1},         // position c0-4 holds the name's digit 1
      {"INT1  123456789012: 100", 9012},  // of a longer number only its last four characters
      {"INT1   -3: 100", -3},
      {"INT1  -12: 100", -12},
      // A colon at position 4 or before, or none at all: the scan starts at position 1.
      {"12: INT1 100", 12},
      {"5 INT1 100", 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(row_number_of(c.text), c.expected) << c.text;
  }
}

TEST(MatrixReader, RowNumberWithoutDigitsIsAnEmptyFieldOfCode24) {
  for (const std::string_view text : {"INT1     :  100", "INT1   ab: 100", ":INT 100", "INT1 100"}) {
    const LineRecord line = topas_line(text);
    FieldError error;
    std::int32_t row_number = 0;
    EXPECT_FALSE(read_row_number(line, row_colon(line), row_number, error)) << text;
    EXPECT_EQ(described(error), field_error(IoError::kEndOfFile, "")) << text;
  }
}

TEST(MatrixReader, ColumnsAreCutByPositionFromTheRowsOwnColon) {
  const struct {
    std::string_view text;
    std::int64_t column_count;
    Row expected;
  } cases[] = {
      {"INT1                   6:   -2   0   4 100  -0   1-100", 7, {-2, 0, 4, 100, 0, 1, -100}},
      {"INT117               122:   -0   1-100", 3, {0, 1, -100}},
      {"INT1 7:5   1   2", 2, {1, 2}},  // the character after the ":" belongs to no column
      {"I   1   2", 2, {1, 2}},         // without a ":", column 1 is at positions 2 to 5
      {"INT1 6:    1  2", 2, {1, 2}},    // the last column cut by the line's end
      {"INT1 6:    1   2   3   4", 2, {1, 2}},
      {"INT1 6:  1.7-3.9 1 2", 3, {1, -3, 1}},  // a decimal point truncates, two numbers give the first
      {"INT1 6: \t 5   7", 2, {5, 7}},
  };
  for (const auto& c : cases) {
    Row row;
    EXPECT_EQ(read_row(topas_line(c.text), c.column_count, row), "") << c.text;
    EXPECT_EQ(row, c.expected) << c.text;
  }
}

// An INT row of many columns: plain fields, with `odd` in place of column `odd_column` (1-based).
constexpr std::int64_t kLongRowColumns = 40;

std::string long_row(std::int64_t odd_column, std::string_view odd) {
  const std::string_view plain[] = {"   0", "  -3", " 100", "-100", "  12", "9999", "  -0"};
  std::string text = "INT1                   6: ";
  for (std::int64_t j = 1; j <= kLongRowColumns; ++j) {
    text += j == odd_column ? odd : plain[static_cast<std::size_t>(j) % std::size(plain)];
  }
  return text;
}

// What a row must give: every column read on its own with read_integer_field.
Row read_column_by_column(const LineRecord& line, std::int64_t column_count, Row row) {
  const Position first_column = row_colon(line) + 2;
  row.resize(static_cast<std::size_t>(column_count));
  FieldError error;
  for (std::int64_t j = 0; j < column_count; ++j) {
    EXPECT_TRUE(read_integer_field(line, first_column + 4 * j, 4, row[static_cast<std::size_t>(j)],
                                   error));
  }
  return row;
}

TEST(MatrixReader, LongRowReadsLikeOneColumnAtATime) {
  // Fields that the fast path leaves to the full rules, in the first, a middle and the last
  // column, at both sides of every multiple of 8 columns, and in the columns after them.
  const std::string_view odd_fields[] = {"   ,", "  /5", "\t  5", "  +5", " 1.7",
                                         " 3*7", "  T ", "7   ", "   0"};
  const std::int64_t odd_columns[] = {1, 2, 8, 9, 16, 17, 24, 25, 32, 33, 38, 40};
  for (const std::string_view odd : odd_fields) {
    for (const std::int64_t column : odd_columns) {
      const LineRecord line = topas_line(long_row(column, odd));
      const Row before(kLongRowColumns, 77);
      Row row = before;
      EXPECT_EQ(read_row(line, kLongRowColumns, row), "");
      EXPECT_EQ(row, read_column_by_column(line, kLongRowColumns, before))
          << "\"" << odd << "\" in column " << column;
    }
  }
}

TEST(MatrixReader, RowBufferKeepsWhatANullValueDoesNotOverwrite) {
  Row row = {9, 9, 9, 9};
  EXPECT_EQ(read_row(topas_line("INT2 7:    1   ,   3"), 3, row), "");
  EXPECT_EQ(row, (Row{1, 9, 3, 9}));
  EXPECT_EQ(read_row(topas_line("INT3 8:    /"), 1, row), "");
  EXPECT_EQ(row, (Row{1, 9, 3, 9}));
}

TEST(MatrixReader, NoColumnIsReadWhenTheColumnCountIsZeroOrLess) {
  for (const std::int64_t column_count : {0, -5}) {
    Row row = {4};
    EXPECT_EQ(read_row(topas_line("INT1 -5:  abc"), column_count, row), "");
    EXPECT_EQ(row, (Row{4}));
  }
}

TEST(MatrixReader, RowShorterThanTheColumnCountEndsAtABlankFieldOfCode24) {
  Row row;
  EXPECT_EQ(read_row(topas_line("INT1  6:    1   2   3"), 4, row),
            field_error(IoError::kEndOfFile, "    "));
}

TEST(MatrixReader, HugeFirstRowNumberEndsAtTheFirstMissingColumn) {
  // The column count of a first row number near the top of the 32-bit range: the buffer must
  // not grow towards it before the row runs out of columns.
  const std::int64_t column_count = std::int64_t{2147483647} + 5000 - 1;
  Row row;
  EXPECT_EQ(read_row(topas_line("INT1 2147483647:    1   2"), column_count, row),
            field_error(IoError::kEndOfFile, "    "));
  EXPECT_LE(row.size(), 3u);
}

TEST(MatrixReader, BadColumnEndsTheRowWithItsCode) {
  const struct {
    std::string_view text;
    IoError code;
    std::string_view field;
  } cases[] = {
      {"INT1 6:    1  x2", IoError::kSyntax, "  x2"},
      {"INT1 6:    1  1-", IoError::kSyntax, "  1-"},
      {"INT1 6:    1 1-2", IoError::kConversion, " 1-2"},
      {"INT1 6:    1 'a'", IoError::kConversion, " 'a'"},
  };
  for (const auto& c : cases) {
    Row row;
    EXPECT_EQ(read_row(topas_line(c.text), 2, row), field_error(c.code, c.field)) << c.text;
  }
}

TEST(MatrixReader, BadColumnInALongRowEndsTheRowWithThatColumn) {
  for (const std::int64_t column : {1, 20, 40}) {
    Row row;
    EXPECT_EQ(read_row(topas_line(long_row(column, "  x2")), kLongRowColumns, row),
              field_error(IoError::kSyntax, "  x2"))
        << "column " << column;
  }
}

TEST(MatrixReader, BandHoldsTheColumnsAfterTheDiagonalForTheReflectionsThatFollow) {
  Row columns(25);
  for (std::size_t j = 0; j < columns.size(); ++j) columns[j] = static_cast<std::int32_t>(j + 1);
  const struct {
    const char* name;
    std::int32_t first_row_number;
    std::int64_t s, reflection_count;
    Entries expected;
  } cases[] = {
      {"r0 1, 3 reflections, row 1", 1, 1, 3, {2, 3}},
      {"r0 1, 3 reflections, row 2", 1, 2, 3, {3}},
      {"r0 1, 3 reflections, row 3", 1, 3, 3, {}},
      {"r0 6, 20 reflections, row 1", 6, 1, 20, {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
      {"r0 6, 20 reflections, row 6", 6, 6, 20, {12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}},
      {"r0 6, 20 reflections, row 7", 6, 7, 20, {13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}},
      {"more rows than reflections", 6, 21, 20, {}},
      // A first row number of 0 or less points the first entries before column 1.
      {"r0 -3, 10 reflections, row 1", -3, 1, 10, {0, 0, 0, 1, 2, 3, 4, 5, 6}},
      {"r0 0, 4 reflections, row 1", 0, 1, 4, {1, 2, 3}},
      {"r0 -20, 10 reflections, row 2", -20, 2, 10, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(band_of_row(columns, c.first_row_number, c.s, c.reflection_count).entries, c.expected)
        << c.name;
  }
}

TEST(MatrixReader, BandKeepsTheWidestValuesFourCharactersHold) {
  Row line_row;
  EXPECT_EQ(read_row(topas_line(std::string(22, ' ') + " 1:  100-999" + "9999  -0"), 4, line_row),
            "");
  EXPECT_EQ(band_of_row(line_row, 1, 1, 4).entries, (Entries{-999, 9999, 0}));
}

TEST(MatrixReader, BandNeverReadsOutsideTheRowBuffer) {
  const Row short_row = {1, 2, 3};
  EXPECT_EQ(band_of_row(short_row, 2, 1, 20).entries, (Entries{3}));
  EXPECT_EQ(band_of_row(Row{}, 1, 1, 20).entries, Entries{});
}

}  // namespace
}  // namespace hkl
