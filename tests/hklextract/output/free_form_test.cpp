// Free-form console lines: texts side by side, at most 80 columns, a blank in column 1.

#include "output/free_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hkl {
namespace {

// With the blank in column 1 this text ends in column 40, which leaves exactly 40 columns for a
// name.
constexpr std::string_view kGofText = "Topas keywork, gof, must be present in ";  // 39 characters

// The parentheses select the constructor taking a count and a character; braces would ask for a
// list of characters.
std::string chars(std::size_t n, char c) { return std::string(n, c); }

struct FreeFormCase {
  std::string_view name;
  // Views only: the strings behind them must outlive the case, so the test keeps them in named
  // locals.
  std::vector<std::string_view> texts;
  std::string expected;
};

TEST(FreeForm, TextsStandSideBySideAndWrapAtColumn80) {
  // 1 + 39 + 40 = 80 columns still fit after kGofText; the 41st character moves the whole name to
  // a new line instead of splitting it.
  const std::string name40 = chars(40, 'n');
  const std::string name41 = chars(41, 'n');
  // A fresh line has room for 79 characters after its blank, so the "b" lands alone on the next
  // line. Changing letters at the split shows where it falls.
  const std::string text80 = chars(79, 'a') + "b";
  // Too long for any line: it first leaves the line of kGofText, then splits into 79 and 21.
  const std::string name100 = chars(79, 'p') + chars(21, 'q');
  const std::string text79 = chars(79, 'z');
  const std::string text200 = chars(79, 'a') + chars(79, 'b') + chars(42, 'c');
  const FreeFormCase cases[] = {
      {"one blank", {" "}, "  \r\n"},
      {"empty text", {""}, " \r\n"},
      {"no separator between texts", {"ab", "cd"}, " abcd\r\n"},
      {"empty text before another", {"", "ab"}, " ab\r\n"},
      {"name fills the line to column 80", {kGofText, name40},
       " " + std::string(kGofText) + name40 + "\r\n"},
      {"name one too long starts a new line", {kGofText, name41},
       " " + std::string(kGofText) + "\r\n " + name41 + "\r\n"},
      {"name between texts", {"Insert at the top of ", "run1.out", " file"},
       " Insert at the top of run1.out file\r\n"},
      {"text of 79 fits a fresh line", {text79}, " " + text79 + "\r\n"},
      {"text of 80 is split", {text80}, " " + chars(79, 'a') + "\r\n b\r\n"},
      {"long name after a text", {kGofText, name100},
       " " + std::string(kGofText) + "\r\n " + chars(79, 'p') + "\r\n " + chars(21, 'q') +
           "\r\n"},
      {"text over three lines", {text200},
       " " + chars(79, 'a') + "\r\n " + chars(79, 'b') + "\r\n " + chars(42, 'c') + "\r\n"},
      {"text after a split one shares its last line", {text80, "cd"},
       " " + chars(79, 'a') + "\r\n bcd\r\n"},
  };
  for (const FreeFormCase& c : cases) {
    EXPECT_EQ(render_free_form(c.texts), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace hkl
