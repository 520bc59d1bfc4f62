// A typed file name in matching quotes, blanks around it aside, stands for the name between them.

#include "driver/quoted_name.h"

#include <gtest/gtest.h>

#include <string_view>

namespace hkl {
namespace {

struct QuoteCase {
  std::string_view typed;
  std::string_view meant;
};

const QuoteCase kCases[] = {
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
  for (const QuoteCase& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.typed)));
    EXPECT_EQ(name_between_quotes(c.typed), c.meant);
  }
}

}  // namespace
}  // namespace hkl
