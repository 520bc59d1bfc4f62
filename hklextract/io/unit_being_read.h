#pragma once
// The unit the run reads or writes, so that memory that runs out is reported where it ran out.

#include <cstddef>
#include <new>
#include <string_view>

namespace hkl {

void note_unit_being_read(int channel, std::string_view label);

// Memory that runs out is then a failed write (38) of it.
void note_unit_being_written(int channel, std::string_view label);

// Room for labels of up to `length` characters, so that noting one needs no memory.
void make_room_for_unit_labels(std::size_t length);

// The one end of a run from where it stands: memory that runs out reported at the unit noted last
// without memory or an exception, even before the runtime's reserve for exceptions. First thing
// in main.
void report_memory_exhaustion_at_the_unit_in_use();

// While one lives, memory runs out as std::bad_alloc: for the stretched matrix read, which can do
// without.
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
