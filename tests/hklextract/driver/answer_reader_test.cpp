// How an answer is read, rule by rule, each a table of cases: the start of the answers, read a
// byte at a time (a whole mark, the beginning of one, or text); UTF-16 answers, fed two bytes at
// a time as they are read, giving the same characters in UTF-8; a typed file name in matching
// quotes, blanks around it aside, standing for the name between them.

#include "driver/answer_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace hkl {
namespace {

struct MarkCase {
  std::string_view first_bytes;
  MarkMatch match;
  AnswerEncoding encoding;  // only for kMark
};

const MarkCase kMarkCases[] = {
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
  for (const MarkCase& c : kMarkCases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.first_bytes)));
    const MarkTest test = test_byte_order_mark(c.first_bytes);
    EXPECT_EQ(test.match, c.match);
    if (c.match == MarkMatch::kMark) {
      EXPECT_EQ(test.encoding, c.encoding);
    }
  }
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The UTF-8 of `bytes`, decoded unit by unit in `order`, then finished at the end of the input.
std::string decoded(std::string_view bytes, AnswerEncoding order) {
  platform::Utf16Decoder decoder;
  std::string utf8;
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    decode_utf16_bytes(order, decoder, static_cast<unsigned char>(bytes[i]),
                       static_cast<unsigned char>(bytes[i + 1]), utf8);
  }
  finish_utf16_bytes(decoder, i < bytes.size(), utf8);
  return utf8;
}

// Every byte of a literal, NULs included.
template <std::size_t N>
std::string bytes(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

struct DecodeCase {
  const char* what;
  std::string little_endian;  // the big-endian form is each unit's two bytes swapped
  std::string utf8;
};

const DecodeCase kDecodeCases[] = {
    {"ascii_and_line_ends", bytes("a\0\r\0\n\0"), "a\r\n"},
    {"nul", bytes("\0\0"), bytes("\0")},
    {"two_bytes_in_utf8", bytes("\xFC\x00"), "ü"},
    {"last_two_byte_character", bytes("\xFF\x07"), "\xDF\xBF"},
    {"first_three_byte_character", bytes("\x00\x08"), "\xE0\xA0\x80"},
    {"cjk", bytes("\x50\x7D\x9C\x67"), "結果"},
    {"last_of_the_basic_plane", bytes("\xFF\xFF"), "\xEF\xBF\xBF"},
    {"surrogate_pair_first_beyond_the_plane", bytes("\x00\xD8\x00\xDC"), "\xF0\x90\x80\x80"},
    {"surrogate_pair_last_code_point", bytes("\xFF\xDB\xFF\xDF"), "\xF4\x8F\xBF\xBF"},
    {"surrogate_pair_emoji", bytes("\x3D\xD8\x00\xDE"), "😀"},
    // A surrogate without its partner is no character.
    {"lone_low_surrogate", bytes("\x00\xDCx\0"), std::string(kReplacement) + "x"},
    {"high_surrogate_before_a_line_feed", bytes("\x00\xD8\n\0"),
     std::string(kReplacement) + "\n"},
    {"two_high_surrogates_then_a_low_one", bytes("\x00\xD8\x3D\xD8\x00\xDE"),
     std::string(kReplacement) + "😀"},
    {"high_surrogate_at_the_end", bytes("\x00\xD8"), std::string(kReplacement)},
    {"lone_last_byte", bytes("a\0b"), "a" + std::string(kReplacement)},
    {"high_surrogate_and_lone_byte_at_the_end", bytes("\x00\xD8x"),
     std::string(kReplacement) + std::string(kReplacement)},
};

std::string swapped_units(const std::string& bytes) {
  std::string swapped = bytes;
  for (std::size_t i = 0; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
  return swapped;
}

TEST(Utf16Decoder, GivesTheSameCharactersInUtf8InEitherByteOrder) {
  for (const DecodeCase& c : kDecodeCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(decoded(c.little_endian, AnswerEncoding::kUtf16LittleEndian), c.utf8);
    EXPECT_EQ(decoded(swapped_units(c.little_endian), AnswerEncoding::kUtf16BigEndian), c.utf8);
  }
}

struct QuoteCase {
  std::string_view typed;
  std::string_view meant;
};

const QuoteCase kQuoteCases[] = {
    {"\"C:\\Users\\me\\My run.out\"", "C:\\Users\\me\\My run.out"},
    {"'/home/me/My run.out'", "/home/me/My run.out"},
    // Blanks around the quotes go; those inside them stay, as if typed without the quotes.
    {"  \"run.out\"   ", "run.out"},
    {"\" run.out \"", " run.out "},
    {"\"\"", ""},
    {"''", ""},
    {"\"it's.out\"", "it's.out"},
    {"'\"x\"'", "\"x\""},
    {"\"a\"b\"", "a\"b"},
    // Anything else keeps every character typed, quotes and blanks included.
    {"\"", "\""},
    {"  '  ", "  '  "},
    {"\"run.out", "\"run.out"},
    {"run.out\"", "run.out\""},
    {"\"run.out'", "\"run.out'"},
    {" my \"run\".out ", " my \"run\".out "},
    {"\t\"run.out\"", "\t\"run.out\""},  // only blanks are dropped, not a tab
    {"“run.out”", "“run.out”"},
    {"", ""},
    {"   ", "   "},
};

TEST(QuotedName, IsTheNameBetweenMatchingQuotes) {
  for (const QuoteCase& c : kQuoteCases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.typed)));
    EXPECT_EQ(name_between_quotes(c.typed), c.meant);
  }
}

}  // namespace
}  // namespace hkl
