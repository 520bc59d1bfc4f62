#pragma once
// Which unit the run is reading or writing, so that memory running out is reported where it ran
// out: a line of the TOPAS output file or an answer on the console too long to be held, or a
// file being written.

#include <cstddef>
#include <new>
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

// From now on, memory that runs out ends the run at once with the fatal report at the unit
// noted last: code 39 for a unit being read (the console before any file is read), 38 for a
// unit being written. The report needs no memory of its own and no exception to reach it, so
// it comes also when memory is used up from the very start, before the C++ runtime could set
// aside its reserve for exceptions. Called first thing in main.
void report_memory_exhaustion_at_the_unit_in_use();

// While one lives, memory that runs out throws std::bad_alloc instead of ending the run with the
// report: for memory that the run can do without, asked for only by the reading of the matrix in
// stretches (which can be read by fewer threads, or row by row, instead), while every thread of
// the run is a part of that reading.
class MemoryMayBeRefused {
 public:
  MemoryMayBeRefused();
  ~MemoryMayBeRefused();
  MemoryMayBeRefused(const MemoryMayBeRefused&) = delete;
  MemoryMayBeRefused& operator=(const MemoryMayBeRefused&) = delete;

 private:
  std::new_handler reporting_;
};

}  // namespace hkl
