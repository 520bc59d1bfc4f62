#pragma once
// The crystal systems the downstream program knows: the letter that names each, and the line
// that lists it in the console menu and in parameter_input.asc.

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace hkl {

struct CrystalSystem {
  char letter;
  std::string_view name;
};

// In the order of the menu.
inline constexpr std::array<CrystalSystem, 9> kCrystalSystems = {{
    {'o', "orthorhombic "},  // its line has always ended in a blank
    {'b', "monoclinic (unique axis b)"},
    {'c', "monoclinic (unique axis c)"},
    {'a', "monoclinic (unique axis a)"},
    {'t', "tetragonal"},
    {'r', "trigonal (hexagonal axis settings assumed)"},
    {'h', "hexagonal"},
    {'x', "trigonal and hexagonal together"},
    {'d', "cubic"},
}};

// True for the letter of a crystal system; the comparison is exact, so upper case is refused.
constexpr bool is_crystal_system_letter(char letter) {
  return std::any_of(kCrystalSystems.begin(), kCrystalSystems.end(),
                     [letter](const CrystalSystem& system) { return system.letter == letter; });
}

// The text of one option line, built when the program is compiled.
struct CrystalSystemLine {
  std::array<char, 64> text{};
  std::size_t size = 0;

  constexpr void append(std::string_view part) {
    for (const char c : part) text.at(size++) = c;  // a name too long does not compile
  }
  constexpr std::string_view view() const { return {text.data(), size}; }
};

// "     o - orthorhombic ": an indent, the letter, a dash between blanks and the name.
constexpr CrystalSystemLine crystal_system_line_of(const CrystalSystem& system) {
  CrystalSystemLine line;
  line.append("     ");
  line.append(std::string_view(&system.letter, 1));
  line.append(" - ");
  line.append(system.name);
  return line;
}

inline constexpr std::array<CrystalSystemLine, kCrystalSystems.size()> kCrystalSystemLines = [] {
  std::array<CrystalSystemLine, kCrystalSystems.size()> lines{};
  for (std::size_t i = 0; i < lines.size(); ++i) lines[i] = crystal_system_line_of(kCrystalSystems[i]);
  return lines;
}();

// The option line of crystal system i, in the order of the menu.
constexpr std::string_view crystal_system_line(std::size_t i) { return kCrystalSystemLines[i].view(); }

}  // namespace hkl
