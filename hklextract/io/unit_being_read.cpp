#include "unit_being_read.h"

#include <string>

#include "fatal_report.h"

namespace hkl {
namespace {

struct UnitBeingRead {
  int channel = kConsoleInputChannel;
  std::string label = std::string(kConsoleInputLabel);
};

UnitBeingRead& unit_being_read() {
  static UnitBeingRead unit;
  return unit;
}

}  // namespace

void note_unit_being_read(int channel, std::string_view label) {
  UnitBeingRead& unit = unit_being_read();
  unit.channel = channel;
  // Keeps its storage: a shorter label, such as the console's after a path, needs no new memory.
  unit.label.assign(label);
}

void report_memory_exhausted() {
  const UnitBeingRead& unit = unit_being_read();
  fatal_io_report(IoError::kReadFailed, unit.channel, unit.label);
}

}  // namespace hkl
