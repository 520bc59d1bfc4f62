// The one line reader of both tools: where lines end, over every refill of its buffer, the
// offset and number of each line, a pass that goes on at a line, a read that fails, and lines
// kept to their room.

#include "topas_text/line_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "text_source.h"

namespace topas_text {
namespace {

using Lines = std::vector<std::string>;
using topas_text_test::TextSource;

Lines lines_of(LineReader& reader) {
  Lines lines;
  LineRecord line;
  while (reader.next_line(line)) lines.emplace_back(line.view());
  return lines;
}

Lines read_all_lines(std::string_view bytes) {
  TextSource text{std::string(bytes)};
  LineReader reader(text.source());
  return lines_of(reader);
}

TEST(LineReader, CrLfAndLfLineEndsGiveTheSameLines) {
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

TEST(LineReader, LineEndsAtTheEndOfTheFile) {
  const struct {
    std::string_view bytes;
    Lines expected;
  } cases[] = {
      {"", {}},
      {"\n", {""}},
      {"\r\n", {""}},
      {"gof 1", {"gof 1"}},  // a last line without a line feed is a line
      {"a\nb", {"a", "b"}},
      {"a\n\n", {"a", ""}},
      {"a\r", {"a\r"}},      // a carriage return not before a line feed is kept
      {"a\r\r\n", {"a\r"}},  // only one carriage return belongs to the line end
      {"\r", {"\r"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_all_lines(c.bytes), c.expected) << "file \"" << c.bytes << "\"";
  }
}

TEST(LineReader, LinesOfAnyLengthAndLineEndsAcrossBufferRefills) {
  // A line much longer than the read chunk, a line whose carriage return is the last byte of a
  // chunk, and one whose line feed is the first of a chunk.
  const std::string huge(3 * kReadChunk + 12345, 'x');
  const std::string before_cr_split(kReadChunk - 1, 'c');
  const std::string before_lf_split(kReadChunk - 2, 'l');
  EXPECT_EQ(read_all_lines(huge + "\r\nend"), (Lines{huge, "end"}));
  EXPECT_EQ(read_all_lines(before_cr_split + "\r\nnext\r\n"), (Lines{before_cr_split, "next"}));
  EXPECT_EQ(read_all_lines(before_lf_split + "\r\nnext"), (Lines{before_lf_split, "next"}));
  EXPECT_EQ(read_all_lines(std::string(kReadChunk, 'z')), (Lines{std::string(kReadChunk, 'z')}));
}

// Every byte tells where it stands, so that a piece moved to the wrong place or taken twice shows.
std::string numbered_line(std::size_t length, char first) {
  std::string line(length, ' ');
  for (std::size_t i = 0; i < length; ++i) line[i] = static_cast<char>(first + i % 23);
  return line;
}

// A second line that begins `unfinished` bytes before the end of the first buffer full: moved to
// the buffer's start when it leaves room for a chunk beside it, gathered when it does not (over
// several refills when longer than the buffer), or ended before the buffer does.
TEST(LineReader, LinesAcrossTheEndOfTheReadBufferAreReadWhole) {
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

// Over lines moved to the buffer's start and lines gathered beyond it, and again from the start.
TEST(LineReader, LinesCarryTheOffsetOfTheirFirstByte) {
  const std::string first = numbered_line(kReadBufferSize - 100000 - 2, 'a');
  const std::size_t second_lengths[] = {0, 50000, kReadBufferSize - kReadChunk + 1,
                                        2 * kReadBufferSize + 7};
  for (const std::size_t length : second_lengths) {
    TextSource text{first + "\r\n" + numbered_line(length, 'A') + "\r\n\nend"};
    std::vector<std::int64_t> line_starts = {0};
    for (std::size_t i = 0; i + 1 < text.text.size(); ++i) {
      if (text.text[i] == '\n') line_starts.push_back(static_cast<std::int64_t>(i) + 1);
    }
    LineReader reader(text.source());
    for (int pass = 1; pass <= 2; ++pass) {
      reader.resume_at(0, 0);
      std::vector<std::int64_t> offsets;
      LineRecord line;
      while (reader.next_line(line)) offsets.push_back(reader.line_offset());
      EXPECT_EQ(offsets, line_starts) << "second line " << length << ", pass " << pass;
    }
  }
}

// At any line handed on, with that line's number, or inside a line: the lines that follow are
// cut as from the first line, over lines moved, gathered and split across buffer refills.
TEST(LineReader, ResumesAtALineOrInsideOne) {
  const std::string long_line = numbered_line(kReadBufferSize + 1000, 'a');
  TextSource text{"first\r\n" + numbered_line(kReadChunk - 3, 'b') + "\r\n" + long_line + "\nlast"};
  LineReader reader(text.source());
  std::vector<std::int64_t> offsets;
  Lines all;
  LineRecord line;
  while (reader.next_line(line)) {
    offsets.push_back(reader.line_offset());
    all.emplace_back(line.view());
  }
  for (std::size_t k = 0; k < all.size(); ++k) {
    SCOPED_TRACE("line " + std::to_string(k + 1));
    reader.resume_at(offsets[k], static_cast<std::int64_t>(k));
    ASSERT_TRUE(reader.next_line(line));
    EXPECT_EQ(line.number, static_cast<std::int64_t>(k) + 1);
    EXPECT_EQ(reader.line_offset(), offsets[k]);
    EXPECT_EQ(lines_of(reader), Lines(all.begin() + static_cast<std::ptrdiff_t>(k) + 1, all.end()));
  }
  reader.resume_at(offsets[2] + 5000, 0);
  ASSERT_TRUE(reader.next_line(line));
  EXPECT_EQ(line.view(), long_line.substr(5000));
  EXPECT_EQ(reader.line_offset(), offsets[2] + 5000);
  EXPECT_EQ(lines_of(reader), (Lines{"last"}));
}

TEST(LineReader, LinesCarryTheirNumber) {
  TextSource text{"one\r\ntwo\r\nthree"};
  LineReader reader(text.source());
  LineRecord line;
  for (std::int64_t number = 1; number <= 3; ++number) {
    ASSERT_TRUE(reader.next_line(line));
    EXPECT_EQ(line.number, number);
  }
  EXPECT_FALSE(reader.next_line(line));
}

// The lines of the chunks read before the failure, then none, and the reader tells the failure
// until it goes on elsewhere; never taken for the end.
TEST(LineReader, TellsTheFailedReadThatEndedItsLines) {
  TextSource text{std::string(kReadChunk - 1, 'a') + "\n", true};
  LineReader reader(text.source());
  EXPECT_EQ(lines_of(reader), (Lines{std::string(kReadChunk - 1, 'a')}));
  EXPECT_TRUE(reader.read_failed());
  LineRecord line;
  EXPECT_FALSE(reader.next_line(line));
  EXPECT_TRUE(reader.read_failed());
  reader.resume_at(0, 0);
  EXPECT_FALSE(reader.read_failed());
}

// Lines kept to their room: a line that must be gathered past the room of its record is given
// way on, not read by asking for memory; one within it is read.
TEST(LineReader, KeepsLinesToTheirRoomWhenAsked) {
  const std::string longer_than_buffer(kReadBufferSize + 10, 'x');
  TextSource text{"short\n" + longer_than_buffer + "\nlast\n"};
  for (const bool room_for_it : {false, true}) {
    LineReader reader(text.source());
    reader.keep_lines_to_their_room(true);
    LineRecord line;
    line.text.reserve(room_for_it ? longer_than_buffer.size() : 100);
    const std::size_t room = line.text.capacity();
    ASSERT_TRUE(reader.next_line(line));
    EXPECT_EQ(line.view(), "short");
    EXPECT_EQ(reader.next_line(line), room_for_it);
    EXPECT_FALSE(reader.read_failed());
    EXPECT_EQ(line.text.capacity(), room) << "no memory asked for";
    if (room_for_it) {
      EXPECT_EQ(line.view(), longer_than_buffer);
    }
  }
}

// The first line of each pass is read to the buffer's start, on a page boundary; a resumed
// reader starts at the page that holds its first byte.
TEST(LineReader, ReadBufferStaysOnAPageBoundary) {
  TextSource text{"first\nsecond\n"};
  LineReader reader(text.source());
  LineRecord line;
  for (int pass = 1; pass <= 3; ++pass) {
    reader.resume_at(0, 0);
    ASSERT_TRUE(reader.next_line(line));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(line.data) % kReadAlignment, 0u) << pass;
    EXPECT_EQ(lines_of(reader), (Lines{"second"})) << pass;
  }
  reader.resume_at(6, 0);
  ASSERT_TRUE(reader.next_line(line));
  EXPECT_EQ(line.view(), "second");
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(line.data - 6) % kReadAlignment, 0u);
}

}  // namespace
}  // namespace topas_text
