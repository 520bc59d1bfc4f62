#pragma once
// The correlations of one reflection with those that follow it, as the matrix reader keeps them
// and the reflection file writes them.

#include <array>
#include <cstdint>

namespace hkl {

// How many following reflections each reflection keeps its correlations with.
inline constexpr int kBandWidth = 14;

// Correlations in percent with the reflections that follow; 0 where none follows. A matrix
// column is four characters wide, so its value lies in -999..9999: 16 bits hold it, which
// halves the memory of the bands kept for every reflection until the reflection file is written.
struct CorrelationBand {
  std::array<std::int16_t, kBandWidth> entries{};
};

}  // namespace hkl
