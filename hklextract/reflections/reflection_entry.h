#pragma once
// One reflection as the reflection list gives it and the reflection file writes it.

#include <cstdint>

namespace hkl {

// One reflection of the TOPAS reflection list.
struct ReflectionEntry {
  std::int32_t h = 0;
  std::int32_t k = 0;
  std::int32_t l = 0;
  double intensity = 0.0;
  double esd = 0.0;
};

}  // namespace hkl
