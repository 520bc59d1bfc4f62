#pragma once
// One reflection line of the hkl_m_d_th2 list, and the esd cap.

#include <cstdint>

#include "line_record.h"

namespace hkl {

// One reflection of the TOPAS reflection list.
struct ReflectionEntry {
  std::int32_t h = 0;
  std::int32_t k = 0;
  std::int32_t l = 0;
  double intensity = 0.0;
  double esd = 0.0;
};

// Largest esd the downstream program takes.
inline constexpr double kEsdCap = 99999.0;

// Fills h, k, l, intensity and esd from a reflection line (the m column is read and dropped);
// a malformed line ends the run through the field readers.
void parse_reflection_line(const LineRecord& line, ReflectionEntry& entry);

// An esd above the cap scales the intensity by cap / esd (product first, then the division)
// and is set to the cap.
void apply_esd_cap(ReflectionEntry& entry);

}  // namespace hkl
