#include "unit_being_read.h"

#include <atomic>
#include <chrono>
#include <new>
#include <string>
#include <thread>

#include "fatal_report.h"

namespace hkl {
namespace {

struct UnitBeingRead {
  IoError failure = IoError::kReadFailed;
  int channel = kConsoleInputChannel;
  std::string label = std::string(kConsoleInputLabel);
  std::atomic_flag reporting{};  // clear; set by the first report of memory run out
};

UnitBeingRead& unit_being_read() {
  // One of the program's two mutable globals: memory can run out at any allocation, in any
  // function and on any thread, and the new-handler that reports it takes no arguments.
  static UnitBeingRead unit;
  return unit;
}

void note_unit(IoError failure, int channel, std::string_view label) {
  UnitBeingRead& unit = unit_being_read();
  // Keeps its storage: a label no longer than the room set aside needs no new memory. Assigned
  // first, so that a note that cannot be made leaves the one before it whole.
  unit.label.assign(label);
  unit.failure = failure;
  unit.channel = channel;
}

}  // namespace

void note_unit_being_read(int channel, std::string_view label) {
  note_unit(IoError::kReadFailed, channel, label);
}

void note_unit_being_written(int channel, std::string_view label) {
  note_unit(IoError::kWriteFailed, channel, label);
}

void make_room_for_unit_labels(std::size_t length) { unit_being_read().label.reserve(length); }

namespace {

// The new-handler: the allocation that failed never returns.
void report_memory_exhausted() {
  // Threads reading the matrix may run out at once: one report, and the process ends with it.
  UnitBeingRead& unit = unit_being_read();
  while (unit.reporting.test_and_set()) std::this_thread::sleep_for(std::chrono::seconds(1));
  fatal_io_report_without_memory(unit.failure, unit.channel, unit.label);
}

}  // namespace

void report_memory_exhaustion_at_the_unit_in_use() {
  // The note exists before any allocation can fail; its label fits in the string itself.
  unit_being_read();
  std::set_new_handler(report_memory_exhausted);
}

MemoryMayBeRefused::MemoryMayBeRefused() : reporting_(std::set_new_handler(nullptr)) {}

MemoryMayBeRefused::~MemoryMayBeRefused() { std::set_new_handler(reporting_); }

}  // namespace hkl
