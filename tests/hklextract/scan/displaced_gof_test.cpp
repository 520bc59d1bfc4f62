#include "scan/topas_scanner.h"

#include <gtest/gtest.h>

#include <string_view>

namespace hkl {
namespace {

TEST(DisplacedGof, IsTheFirstGofWithGapsAroundItAndADecimalNumberAfter) {
  const struct {
    std::string_view line;
    std::string_view value;  // empty: no such gof on the line
  } cases[] = {
      // Where TOPAS writes it: last on the fit statistics line.
      {"r_wp  27.74 r_exp  22.41 weighted_Durbin_Watson  1.82 gof  1.23788244", "1.23788244"},
      {"\tgof 1.5", "1.5"},
      {"r_p 3 gof\t\t 2 more text", "2"},
      {"gof 7", "7"},  // the line's start counts as a gap before it
      // The number: sign, digits with at most one point, an exponent with at least one digit.
      {"x gof +.5", "+.5"},
      {"x gof -5.", "-5."},
      {"x gof 1e-15", "1e-15"},
      {"x gof 3.2E+04", "3.2E+04"},
      {"x gof 12", "12"},
      {"x gof .", ""},
      {"x gof 1.2.3", ""},
      {"x gof 1e", ""},
      {"x gof 1e+", ""},
      {"x gof e5", ""},
      {"x gof 1.5d0", ""},
      {"x gof 1,5", ""},
      {"x gof 1.2'", ""},  // the value runs to a blank or tab, so the "'" is part of it
      {"x gof ++1", ""},
      // What stands around the three letters.
      {"x gof", ""},
      {"x gof   ", ""},
      {"x gof1.5", ""},
      {"x gofer 1.5", ""},
      {"x agof 1.5", ""},
      {"x GOF 1.5", ""},
      {"x_gof 1.5", ""},
      // The first gof that qualifies, after ones that do not.
      {"agof 1 gof x gof 2.5 gof 3", "2.5"},
      // Outside a comment only, where double-quoted text holds no comment.
      {"' r_wp 5 gof 1.2", ""},
      {"r_wp 5 ' gof 1.2", ""},
      {"r_wp 5 gof 1.2 ' gof 3", "1.2"},
      {"phase_name \"it's\" gof 1.2", "1.2"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(displaced_gof_value(c.line), c.value) << "'" << c.line << "'";
  }
}

}  // namespace
}  // namespace hkl
