// The start of the answers, read a byte at a time: a whole mark, the beginning of one, or text.

#include "driver/byte_order_mark.h"

#include <gtest/gtest.h>

#include <string_view>

namespace hkl {
namespace {

struct MarkCase {
  std::string_view first_bytes;
  MarkMatch match;
  AnswerEncoding encoding;  // only for kMark
};

const MarkCase kCases[] = {
    {"", MarkMatch::kIncomplete, AnswerEncoding::kBytes},
    {"\xEF", MarkMatch::kIncomplete, AnswerEncoding::kBytes},
    {"\xEF\xBB", MarkMatch::kIncomplete, AnswerEncoding::kBytes},
    {"\xEF\xBB\xBF", MarkMatch::kMark, AnswerEncoding::kBytes},
    {"\xFF", MarkMatch::kIncomplete, AnswerEncoding::kBytes},
    {"\xFF\xFE", MarkMatch::kMark, AnswerEncoding::kUtf16LittleEndian},
    {"\xFE", MarkMatch::kIncomplete, AnswerEncoding::kBytes},
    {"\xFE\xFF", MarkMatch::kMark, AnswerEncoding::kUtf16BigEndian},
    // Text, and bytes that begin a mark but go on otherwise: no more byte is read for them.
    {"t", MarkMatch::kNoMark, AnswerEncoding::kBytes},
    {"\n", MarkMatch::kNoMark, AnswerEncoding::kBytes},
    {"\xEF\xBBt", MarkMatch::kNoMark, AnswerEncoding::kBytes},
    {"\xEF\xBF", MarkMatch::kNoMark, AnswerEncoding::kBytes},
    {"\xFF\xFF", MarkMatch::kNoMark, AnswerEncoding::kBytes},
    {"\xFE\xFE", MarkMatch::kNoMark, AnswerEncoding::kBytes},
    {"\xBB\xBF", MarkMatch::kNoMark, AnswerEncoding::kBytes},
    // "ÿþ" typed in UTF-8 is two characters, not the mark whose bytes they stand for in 1252.
    {"\xC3\xBF", MarkMatch::kNoMark, AnswerEncoding::kBytes},
};

TEST(ByteOrderMark, TellsAMarkFromItsBeginningAndFromText) {
  for (const MarkCase& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.first_bytes)));
    const MarkTest test = test_byte_order_mark(c.first_bytes);
    EXPECT_EQ(test.match, c.match);
    if (c.match == MarkMatch::kMark) {
      EXPECT_EQ(test.encoding, c.encoding);
    }
  }
}

}  // namespace
}  // namespace hkl
