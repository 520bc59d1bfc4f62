#pragma once
// Which unit the run is reading or writing, so that memory running out is reported where it ran
// out: a line of the TOPAS output file or an answer on the console too long to be held, or a
// file being written.

#include <cstddef>
#include <string_view>

namespace hkl {

// Notes the unit that the reads from now on come from, with its label for the report.
void note_unit_being_read(int channel, std::string_view label);

// Notes the unit that the writes from now on go to: memory running out is then a failed write
// of that file (code 38), as a full disk under it would be.
void note_unit_being_written(int channel, std::string_view label);

// Sets aside room for labels of up to `length` characters, so that noting a unit with such a
// label needs no memory of its own: the note is then sure to be made before the unit is used.
void make_room_for_unit_labels(std::size_t length);

// Ends the run with the fatal report at the unit noted last: code 39 for a unit being read (the
// console before any file is read), 38 for a unit being written. Called once the memory that
// the run held has been given back.
[[noreturn]] void report_memory_exhausted();

}  // namespace hkl
