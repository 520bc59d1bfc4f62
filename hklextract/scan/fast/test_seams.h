#pragma once
// Settings that only test builds take (CMake option TOPAS_TOOLS_TEST_SEAMS, on in the test
// presets), so that the end-to-end tests reach every way of reading the matrix. A release build
// compiles none of this and reads no environment at all.

#ifndef HKL_TEST_SEAMS
#define HKL_TEST_SEAMS 0
#endif

#if HKL_TEST_SEAMS
namespace hkl::test_seams {

// HKLEXTRACT_TEST_MATRIX_STRETCHES=K: the INT rows read in K stretches, on as many threads up
// to four, at every block size;
// 0 when not set.
unsigned matrix_stretches();

// HKLEXTRACT_TEST_COLUMN_PATH=portable: the portable column reader in place of the build's own.
bool portable_columns();

}  // namespace hkl::test_seams
#endif
