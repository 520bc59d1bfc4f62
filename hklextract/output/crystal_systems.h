#pragma once
// The crystal systems the downstream program knows, by letter, in the menu and parameter_input.asc.

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "topas_text/line_end.h"

namespace hkl {

struct CrystalSystem {
  char letter;
  std::string_view name;
};

inline constexpr std::array<CrystalSystem, 9> kCrystalSystems = {{
    {'o', "orthorhombic "},  // its line ends in a blank
    {'b', "monoclinic (unique axis b)"},
    {'c', "monoclinic (unique axis c)"},
    {'a', "monoclinic (unique axis a)"},
    {'t', "tetragonal"},
    {'r', "trigonal (hexagonal axis settings assumed)"},
    {'h', "hexagonal"},
    {'x', "trigonal and hexagonal together"},
    {'d', "cubic"},
}};

// The comparison is exact: upper case is refused.
constexpr bool is_crystal_system_letter(char letter) {
  return std::any_of(kCrystalSystems.begin(), kCrystalSystems.end(),
                     [letter](const CrystalSystem& system) { return system.letter == letter; });
}

// "     o - orthorhombic " and so on, one line per system.
inline void append_crystal_system_lines(std::string& out) {
  for (const CrystalSystem& system : kCrystalSystems) {
    out.append("     ").append(1, system.letter).append(" - ").append(system.name);
    out += topas_text::kLineEnd;
  }
}

}  // namespace hkl
