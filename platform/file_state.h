#pragma once
// The size and the modification time of an open file, to tell whether it changed while it was
// read.

#include <cstdint>
#include <cstdio>

namespace platform {

struct FileState {
  std::int64_t size = 0;
  std::int64_t modified = 0;  // in the system's own units: only compared, never shown
  bool operator==(const FileState&) const = default;
};

// The state of the open file; false when the system cannot tell.
bool file_state(std::FILE* file, FileState& state);

}  // namespace platform
