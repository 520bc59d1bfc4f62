#include "unit_being_read.h"

#include <string>

#include "fatal_report.h"

namespace hkl {
namespace {

struct UnitBeingRead {
  IoError failure = IoError::kReadFailed;
  int channel = kConsoleInputChannel;
  std::string label = std::string(kConsoleInputLabel);
};

UnitBeingRead& unit_being_read() {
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

void report_memory_exhausted() {
  const UnitBeingRead& unit = unit_being_read();
  fatal_io_report(unit.failure, unit.channel, unit.label);
}

}  // namespace hkl
