#pragma once
// The correlations of one reflection with those that follow it, as the matrix reader keeps them
// and the reflection file writes them.

#include <array>
#include <cstdint>

namespace hkl {

// How many following reflections each reflection keeps its correlations with.
inline constexpr int kBandWidth = 14;

// Correlations in percent with the reflections that follow; 0 where none follows. Each is a
// full 32-bit value: a four-character column such as " 7e4" holds 70000.
struct CorrelationBand {
  std::array<std::int32_t, kBandWidth> entries{};
};

}  // namespace hkl
