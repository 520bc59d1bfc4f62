/*
 * Turns the crystal system table into lines of text, in table order, and puts them below a heading
 * as one console write.
 */
#include "crystal_systems.h"

#include "io/output_file.h"
#include "record_writer.h"
#include "topas_text/line_end.h"

namespace hkl {

void append_crystal_system_lines(std::string& out) {
  for (const CrystalSystem& system : kCrystalSystems) {
    // The entry for 'd' becomes five blanks and "d - cubic"; append(1, letter) adds the letter
    // once.
    out.append("     ").append(1, system.letter).append(" - ").append(system.name);
    out += topas_text::kLineEnd;
  }
}

void write_crystal_system_menu(OutputFile& console) {
  std::string menu;
  append_lines(menu, "\n Please enter the code letters for the Laue class symbols:\n\n");
  append_crystal_system_lines(menu);
  write_bytes(console, menu);
}

}  // namespace hkl
