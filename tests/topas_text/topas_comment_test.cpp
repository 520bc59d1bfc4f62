/*
 * Checks where a comment begins in a line of TOPAS text, and that a keyword inside one does not
 * count. Each test walks a table of lines and prints the line that fails.
 */
#include "topas_text/topas_comment.h"

#include <gtest/gtest.h>

#include <string_view>

namespace topas_text {
namespace {

// In `phase_name "it's" gof 1 ' note` the first apostrophe stands between double quotes and is
// passed over, so the cut comes at the second; the blank before it is kept.
TEST(TopasComment, TheTextBeforeTheFirstApostropheOutsideDoubleQuotes) {
  const struct {
    std::string_view line;
    std::string_view before;
  } cases[] = {
      {"", ""},
      {"load hkl_m_d_th2 I", "load hkl_m_d_th2 I"},
      {"'C_matrix_normalized", ""},
      {"\t\t' load hkl_m_d_th2 I", "\t\t"},
      {"gof 1 ' was 2", "gof 1 "},
      {"a ' b ' c", "a "},
      {"phase_name \"it's\" gof 1", "phase_name \"it's\" gof 1"},
      {"phase_name \"it's\" gof 1 ' note", "phase_name \"it's\" gof 1 "},
      {"\"a\" \"b'c\" 'd", "\"a\" \"b'c\" "},
      // A quote left open runs to the end of the line.
      {"phase_name \"it's gof 1", "phase_name \"it's gof 1"},
      // Inside a comment a double quote is just a character.
      {"x ' \"y\" 'z", "x "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text_before_comment(c.line), c.before) << c.line;
  }
}

// An apostrophe inside a closed quote must not hide a keyword that follows it.
TEST(TopasComment, AKeywordCountsOnlyBeforeTheComment) {
  const struct {
    std::string_view line;
    bool holds;
  } cases[] = {
      {"load hkl_m_d_th2 I", true},
      {"\t' load hkl_m_d_th2 I", false},
      {"x 'load hkl_m_d_th2 I", false},
      {"phase_name \"it's\" load hkl_m_d_th2 I", true},
      {"load hkl_m_d_th2", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(holds_outside_comment(c.line, "load hkl_m_d_th2 I"), c.holds) << c.line;
  }
}

}  // namespace
}  // namespace topas_text
