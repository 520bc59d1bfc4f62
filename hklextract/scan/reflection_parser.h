#pragma once
// One reflection line of the hkl_m_d_th2 list, and the esd cap.

#include "field_reader.h"
#include "reflections/reflection.h"

namespace hkl {

// Largest esd the downstream program takes.
inline constexpr double kEsdCap = 99999.0;

// Fills h, k, l, intensity and esd from a reflection line (the m column is read and dropped);
// false, with `error`, at the first field that holds no value.
bool parse_reflection_line(const LineRecord& line, ReflectionEntry& entry, FieldError& error);

// An esd above the cap scales the intensity by cap / esd (product first, then the division)
// and is set to the cap.
void apply_esd_cap(ReflectionEntry& entry);

}  // namespace hkl
