// Reflection records: 116 fixed columns and CR LF, read downstream by column position.

#include "output/reflection_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "io/file_access.h"
#include "output/record_writer.h"
#include "rendered_fields.h"
#include "process_harness.h"
#include "scratch_working_dir.h"

namespace hkl {
namespace {

// The width leaves out CR LF, so a record takes 118 bytes in the file and record i, counted from
// 0, starts at byte i * 118.
constexpr std::size_t kRecordWidth = 116;

// Fills the band from its first entry and leaves the rest as a default CorrelationBand has them.
// std::copy checks no bounds, so the list must not be longer than the band's entries.
CorrelationBand band_of(std::initializer_list<std::int32_t> leading) {
  CorrelationBand band;
  std::copy(leading.begin(), leading.end(), band.entries.begin());
  return band;
}

// Tests hand over records and compare the bytes read back after the file is closed.
class ReflectionFileTest : public test_support::ScratchWorkingDir {
 protected:
  struct Record {
    std::int32_t j;
    ReflectionEntry entry;
    CorrelationBand band;
  };
  // The bytes of a reflection file that received these records.
  std::string written(const std::vector<Record>& records) {
    // An open that succeeds returns no failure, hence EXPECT_FALSE, whereas write and close return
    // true on success. The checks are EXPECT and not ASSERT because an ASSERT cannot be used in a
    // function that returns a value.
    OutputFile file;
    EXPECT_FALSE(open_output_file(file, "data.hkl", kReflectionFileChannel));
    for (const Record& r : records) EXPECT_TRUE(write_reflection_record(file, r.j, r.entry, r.band));
    EXPECT_TRUE(close_output_file(file));
    return dir().read("data.hkl");
  }
};

TEST_F(ReflectionFileTest, ExampleRecordCharacterForCharacter) {
  const std::string file = written({{1, {1, 0, 0, 1234.5, 12.25}, band_of({45, -3})}});
  EXPECT_EQ(file,
            "    1    0    0   1234.5000    12.25000     1    45   -3    0    0    0    0    0"
            "    0    0    0    0    0    0    0\r\n");
}

// Columns count from 1 and both ends are included, as in a description of a fixed-column format.
TEST_F(ReflectionFileTest, FieldsStandInTheirColumns) {
  struct Case {
    std::string_view what;
    Record record;
    std::size_t first_column, last_column;
    std::string_view expected;
  };
  // A value too wide turns to asterisks within its own columns, so the fields after it stay in
  // place: 1.0e7 with four decimals needs 13 columns and has 12. Indices that fill their five
  // columns touch: -9999 and 99999 read as "-999999999".
  const Case cases[] = {
      {"capped esd", {7, {2, 1, 0, 199998.0, 99999.0}, {}}, 16, 39, " 199998.0000 99999.00000"},
      {"negative intensity", {2, {0, 0, 1, -17.125, 0.5}, {}}, 16, 27, "    -17.1250"},
      {"intensity too wide", {3, {0, 0, 1, 1.0e7, 1.0}, {}}, 16, 27, "************"},
      {"indices at their limits", {4, {-9999, 99999, -1, 1.0, 1.0}, {}}, 1, 15, "-999999999   -1"},
      {"index too wide", {5, {100000, -10000, 0, 1.0, 1.0}, {}}, 1, 15, "**********    0"},
      {"sequence number and blank column 46", {123456, {}, band_of({-100})}, 40, 51, "123456  -100"},
      {"band entry 14 in columns 112 to 116", {1, {}, band_of({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14})},
       107, 116, "   13   14"},
  };
  for (const Case& c : cases) {
    const std::string file = written({c.record});
    // The size is asserted first because substr throws when its start lies past the end of the
    // string.
    ASSERT_EQ(file.size(), kRecordWidth + 2) << c.what;
    // Columns 16 to 39 become substr(15, 24).
    EXPECT_EQ(file.substr(c.first_column - 1, c.last_column - c.first_column + 1), c.expected)
        << c.what;
  }
}

TEST_F(ReflectionFileTest, ExistingLongerFileHoldsExactlyTheNewRecords) {
  // The old content is far longer than the 20 * 118 = 2360 bytes written next, so a file that was
  // not emptied on opening would fail the size check.
  dir().write("data.hkl", test_support::repeated_lines(std::string(kRecordWidth, 'o'), 200));
  std::vector<Record> records;
  for (std::int32_t j = 1; j <= 20; ++j) records.push_back({j, {j, -j, 0, 100.0 * j, 0.5}, {}});
  const std::string file = written(records);
  ASSERT_EQ(file.size(), 20 * (kRecordWidth + 2));
  for (std::size_t i = 0; i < 20; ++i) {
    const std::string line = file.substr(i * (kRecordWidth + 2), kRecordWidth + 2);
    EXPECT_EQ(line.substr(kRecordWidth), "\r\n") << "record " << i + 1;
    // The first tab, CR or LF must be the one at offset 116, which shows that the columns
    // themselves hold none.
    EXPECT_EQ(line.find_first_of("\t\r\n"), kRecordWidth) << "record " << i + 1;
    // Offset 39 is column 40, where the six columns of the sequence number begin.
    EXPECT_EQ(line.substr(39, 6), render_integer(static_cast<std::int32_t>(i + 1), 6));
  }
}

}  // namespace
}  // namespace hkl
