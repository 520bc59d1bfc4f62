#include "unit_being_read.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "io_error.h"
#include "report/fatal_report.h"

namespace hkl {
namespace {

struct UnitBeingRead {
  IoError failure = IoError::kReadFailed;
  int channel = kConsoleInputChannel;
  std::string label = std::string(kConsoleInputLabel);
  std::atomic_flag reporting{};  // set by the first report of memory run out
};

UnitBeingRead& unit_being_read() {
  // The one mutable global: memory runs out at any allocation, on any thread, and the new-handler
  // takes no arguments.
  static UnitBeingRead unit;
  return unit;
}

void note_unit(IoError failure, int channel, std::string_view label) {
  UnitBeingRead& unit = unit_being_read();
  // The label first, in the room set aside: a note that cannot be made leaves the last whole.
  unit.label.assign(label);
  unit.failure = failure;
  unit.channel = channel;
}

void report_memory_exhausted() {
  // Threads reading the matrix may run out at once: one report, and the process ends with it.
  UnitBeingRead& unit = unit_being_read();
  while (unit.reporting.test_and_set()) std::this_thread::sleep_for(std::chrono::seconds(1));
  with_report_line(unit.failure, unit.channel, unit.label,
                   [](report::Line line) { report::write_report_without_memory({line}); });
  std::exit(static_cast<int>(unit.failure));
}

}  // namespace

void note_unit_being_read(int channel, std::string_view label) {
  note_unit(IoError::kReadFailed, channel, label);
}

void note_unit_being_written(int channel, std::string_view label) {
  note_unit(IoError::kWriteFailed, channel, label);
}

void make_room_for_unit_labels(std::size_t length) { unit_being_read().label.reserve(length); }

void report_memory_exhaustion_at_the_unit_in_use() {
  unit_being_read();
  std::set_new_handler(report_memory_exhausted);
}

MemoryMayBeRefused::MemoryMayBeRefused() : reporting_(std::set_new_handler(nullptr)) {}

MemoryMayBeRefused::~MemoryMayBeRefused() { std::set_new_handler(reporting_); }

}  // namespace hkl
