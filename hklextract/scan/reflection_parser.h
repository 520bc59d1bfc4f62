#pragma once
// One reflection line of the hkl_m_d_th2 list, and the esd cap.

#include "field_reader.h"
#include "reflections/reflection.h"

namespace hkl {

// Largest esd the downstream program takes.
inline constexpr double kEsdCap = 99999.0;

// h, k, l, intensity and esd (m read and dropped); false, with `error`, for a field without value.
bool parse_reflection_line(const LineRecord& line, ReflectionEntry& entry, FieldError& error);

// Above the cap the intensity is scaled by cap / esd (product first) and the esd set to it.
void apply_esd_cap(ReflectionEntry& entry);

}  // namespace hkl
