/*
 * Turns two environment variables into settings, each read at the first call and kept, so that a
 * later change to the environment has no effect.
 */
#include "test_seams.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace hkl::test_seams {

unsigned matrix_stretches() {
  static const unsigned stretches = [] {
    const char* const text = std::getenv("HKLEXTRACT_TEST_MATRIX_STRETCHES");
    if (text == nullptr) return 0u;
    unsigned count = 0;
    const char* const text_end = text + std::strlen(text);
    const auto [end, error] = std::from_chars(text, text_end, count);
    // The whole text must be a number that fits: "4x", "-1", an empty text or an overflow gives 0,
    // as if unset.
    return error == std::errc{} && end == text_end ? count : 0u;
  }();
  return stretches;
}

bool portable_columns() {
  static const bool portable = [] {
    const char* const text = std::getenv("HKLEXTRACT_TEST_COLUMN_PATH");
    return text != nullptr && std::string_view(text) == "portable";
  }();
  return portable;
}

}  // namespace hkl::test_seams
