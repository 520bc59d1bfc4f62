#pragma once
// Which unit the run is reading, so that memory running out is reported where it ran out: a
// line of the TOPAS output file or an answer on the console too long to be held.

#include <string_view>

namespace hkl {

// Notes the unit that the reads from now on come from, with its label for the report.
void note_unit_being_read(int channel, std::string_view label);

// Ends the run with the fatal report, code 39, at the unit being read (the console before any
// file is read). Called once the memory that the run held has been given back.
[[noreturn]] void report_memory_exhausted();

}  // namespace hkl
