/*
 * Checks reads by 1-based position beyond a line's text: single characters come back as blanks,
 * while fields are cut short, not padded.
 */
#include "scan/line_record.h"

#include <gtest/gtest.h>

#include "line_record_text.h"

namespace hkl {
namespace {

TEST(LineRecord, PositionsOutsideTheLineReadAsBlanks) {
  const LineRecord line = make_line_record("ab\t");
  EXPECT_EQ(line.length, 3);
  EXPECT_EQ(line.at(1), 'a');
  EXPECT_EQ(line.at(3), '\t');
  EXPECT_EQ(line.at(4), ' ');
  EXPECT_EQ(line.at(400031), ' ');
  EXPECT_EQ(line.at(0), ' ');
}

TEST(LineRecord, FieldIsClippedToTheLine) {
  const LineRecord line = make_line_record("12345");
  const struct {
    Position p, len;
    // Ten characters from position 4 leave "45"; a start past the end or a length below 1 gives an
    // empty field.
    std::string_view expected;
  } cases[] = {
      {1, 5, "12345"}, {2, 2, "23"}, {4, 10, "45"}, {6, 4, ""},
      {9, 4, ""},      {3, 0, ""},   {3, -2, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(line.field(c.p, c.len), c.expected) << "p=" << c.p << " len=" << c.len;
  }
}

}  // namespace
}  // namespace hkl
