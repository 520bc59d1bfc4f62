// The crystal-system letters and their lines: exactly the nine lower-case letters of the menu.

#include "output/crystal_systems.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "expected_run_parameters.h"

namespace hkl {
namespace {

TEST(CrystalSystems, ExactlyTheNineMenuLettersAreTaken) {
  std::string taken;
  for (int c = CHAR_MIN; c <= CHAR_MAX; ++c) {
    if (is_crystal_system_letter(static_cast<char>(c))) taken += static_cast<char>(c);
  }
  EXPECT_EQ(taken, "abcdhortx");
}

TEST(CrystalSystems, OneLinePerSystemInTheOrderOfTheMenu) {
  std::string lines = "x";
  append_crystal_system_lines(lines);
  EXPECT_EQ(lines, "x" + test_support::crystal_system_options());
}

}  // namespace
}  // namespace hkl
