// The name of the copy beside a dropped input: "_named" before the extension of the file's own
// name, never inside a folder's name, and not before the dot of a dot-file.

#include "named_copy_name.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

TEST(NamedCopyName, GoesBeforeTheExtensionOfTheOwnName) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"refine.inp", "refine_named.inp"},
      {"a", "a_named"},
      {"a.b.inp", "a.b_named.inp"},
      {".hidden", ".hidden_named"},
      {".hidden.inp", ".hidden_named.inp"},
      {"x.", "x_named."},
      {"", "_named"},
      {"data/x.INP", "data/x_named.INP"},
      {"run.v2/refine", "run.v2/refine_named"},
      {"run.v2/.hidden", "run.v2/.hidden_named"},
      {"/home/me/δata run/pawley fit.inp", "/home/me/δata run/pawley fit_named.inp"},
      {"C:\\data\\x.INP", "C:\\data\\x_named.INP"},
#ifdef _WIN32
      {"C:\\run.v2\\refine", "C:\\run.v2\\refine_named"},
      {"C:\\run.v2\\.hidden", "C:\\run.v2\\.hidden_named"},
      {"C:/run.v2\\a", "C:/run.v2\\a_named"},
#else
      // A backslash is a character of a file's name here, not a separator.
      {"run.v2\\refine", "run_named.v2\\refine"},
#endif
  };
  for (const auto& [input, copy] : cases) {
    EXPECT_EQ(topas2brisal::named_copy_name(input), copy) << input;
  }
}

}  // namespace
