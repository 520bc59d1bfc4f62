#pragma once
// One reflection as the reflection list gives it and the reflection file writes it, and its
// correlations as the matrix reader keeps them.

#include <array>
#include <cstdint>

namespace hkl {

struct ReflectionEntry {
  std::int32_t h = 0;
  std::int32_t k = 0;
  std::int32_t l = 0;
  double intensity = 0.0;
  double esd = 0.0;
};

// How many following reflections each reflection keeps its correlations with.
inline constexpr int kBandWidth = 14;

// In percent, with the reflections that follow; 0 where none follows. Each a full 32-bit value:
// a four-character column such as " 7e4" holds 70000.
struct CorrelationBand {
  std::array<std::int32_t, kBandWidth> entries{};
};

}  // namespace hkl
