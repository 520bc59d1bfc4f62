#pragma once
// Settings that only test builds take (TOPAS_TOOLS_TEST_SEAMS), so that the end-to-end tests
// reach every way of reading the matrix; a release build reads no environment at all.

#ifndef HKL_TEST_SEAMS
#define HKL_TEST_SEAMS 0
#endif

#if HKL_TEST_SEAMS
#include <cstdlib>
#include <string_view>

namespace hkl::test_seams {

// HKLEXTRACT_TEST_MATRIX_STRETCHES=K: the INT rows in K stretches, on as many threads up to
// four, at every block size; 0 when not set.
inline unsigned matrix_stretches() {
  const char* const text = std::getenv("HKLEXTRACT_TEST_MATRIX_STRETCHES");
  return text == nullptr ? 0u : static_cast<unsigned>(std::strtoul(text, nullptr, 10));
}

// HKLEXTRACT_TEST_COLUMN_PATH=portable: the portable column reader in place of the build's own.
inline bool portable_columns() {
  const char* const text = std::getenv("HKLEXTRACT_TEST_COLUMN_PATH");
  return text != nullptr && std::string_view(text) == "portable";
}

}  // namespace hkl::test_seams
#endif
