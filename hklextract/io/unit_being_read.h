#pragma once
// The unit the run reads or writes, so that memory that runs out is reported where it ran out:
// a line of the TOPAS output file or an answer too long to be held, or a file being written.

#include <cstddef>
#include <new>
#include <string_view>

namespace hkl {

// The reads from now on come from this unit.
void note_unit_being_read(int channel, std::string_view label);

// The writes from now on go to this unit: memory that runs out is a failed write (38) of it.
void note_unit_being_written(int channel, std::string_view label);

// Room for labels of up to `length` characters, so that noting one needs no memory.
void make_room_for_unit_labels(std::size_t length);

// From now on memory that runs out ends the run at once with the fatal report at the unit noted
// last (the console's input before any other), written without memory and without an exception,
// so that it comes even when memory is used up before the runtime's reserve for exceptions could
// be set aside. The one end of a run from where it stands; called first thing in main.
void report_memory_exhaustion_at_the_unit_in_use();

// While one lives, memory that runs out throws std::bad_alloc instead: for the memory of the
// matrix read in stretches, which fewer threads, or the rows one by one, can do without.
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
