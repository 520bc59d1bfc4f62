/*
 * Checks the text-search helpers on short literal lines, where positions count from 1 and 0 stands
 * for no match. One table drives the search for a substring within the first n characters; the
 * other tests build a LineRecord and compare the position at which a scan stops.
 */
#include "scan/text_search.h"

#include <gtest/gtest.h>

#include "line_record_text.h"

namespace hkl {
namespace {

TEST(TextSearch, FindSubstringGivesTheLeftmostPositionWithinTheFirstNCharacters) {
  const std::string_view line20 = "lp_a       INT7  abc";  // "INT" at 12
  const struct {
    std::string_view text;
    Position n;
    std::string_view pattern;
    Position expected;
  } cases[] = {
      {line20, 20, "INT", 12},
      {line20, 14, "INT", 12},
      {line20, 13, "INT", 0},  // the pattern does not fit in the first 13 characters
      {line20, 12, "INT", 0},
      {"", 0, "INT", 0},
      {"INT", 2, "INT", 0},
      {"INT", 0, "I", 0},
      {"INT", -5, "I", 0},
      {"xINTyINT", 8, "INT", 2},
      {"int INT", 7, "INT", 5},  // case-sensitive
      {"gof", 3, "gof", 1},
      {"go", 3, "gof", 0},  // n beyond the text: nothing past it matches
  };
  for (const auto& c : cases) {
    EXPECT_EQ(find_substring(c.text, c.n, c.pattern), c.expected)
        << "'" << c.text << "' n=" << c.n << " pattern '" << c.pattern << "'";
  }
}

TEST(TextSearch, MatchesAtComparesTwoPositionsWithBlanksPastTheEnd) {
  const LineRecord line = make_line_record("5.0`_1.2");
  // The loop also tries position 0 and one past the end; the mark's two characters stand at 4 and
  // 5.
  for (Position j = 0; j <= line.length + 1; ++j) {
    EXPECT_EQ(matches_at(line, j, "`_"), j == 4) << "j=" << j;
  }
  const LineRecord ends_with_mark_start = make_line_record("5.0`");
  EXPECT_FALSE(matches_at(ends_with_mark_start, 4, "`_"));
  EXPECT_TRUE(matches_at(ends_with_mark_start, 4, "` "));
}

TEST(TextSearch, ScansStopAtWhatTheyLookForOrAfterTheLine) {
  const LineRecord line = make_line_record(" \t-12ab \t");
  EXPECT_EQ(skip_blanks(line, 1), 3);
  EXPECT_EQ(skip_integer_run(line, 3), 6);
  EXPECT_EQ(skip_to_blank(line, 6), 8);
  // The line has 9 characters, so 10, its length plus one, means that nothing was found.
  EXPECT_EQ(skip_blanks(line, 8), 10);  // only blanks and tabs to the end
  EXPECT_EQ(skip_to_blank(line, 10), 10);
  const LineRecord run_to_end = make_line_record("ab12-");
  // A minus sign belongs to the run even after digits, so the run goes past the fifth and last
  // character.
  EXPECT_EQ(skip_integer_run(run_to_end, 3), 6);
  EXPECT_EQ(skip_to_blank(run_to_end, 1), 6);
}

}  // namespace
}  // namespace hkl
