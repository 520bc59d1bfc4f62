// The crystal-system letters: exactly the nine lower-case letters of the menu are taken.

#include "output/crystal_systems.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace hkl {
namespace {

TEST(CrystalSystems, ExactlyTheNineMenuLettersAreTaken) {
  std::string taken;
  for (int c = CHAR_MIN; c <= CHAR_MAX; ++c) {
    if (is_crystal_system_letter(static_cast<char>(c))) taken += static_cast<char>(c);
  }
  EXPECT_EQ(taken, "abcdhortx");
}

}  // namespace
}  // namespace hkl
