#pragma once
// The size, the modification time and the status-change time of an open file, to tell whether
// it changed while it was read. The status-change time moves also when a rewrite gives the file
// its old modification time back (cp -p, touch -r, rsync -t --inplace).

#include <cstdint>
#include <cstdio>

namespace platform {

struct FileState {
  std::int64_t size = 0;
  std::int64_t modified = 0;  // in the system's own units: only compared, never shown
  std::int64_t changed = 0;   // the status-change time, likewise; 0 where the system has none
};

// How the file changed between two states: not at all; only in its status-change time, which
// a write that gave the old modification time back moves, but so does a new name, a removed
// one or new access rights; or in its size or modification time, which only a write moves.
enum class StateChange { kNone, kStatusOnly, kWritten };
StateChange state_change(const FileState& before, const FileState& after);

// The state of the open file; false when the system cannot tell.
bool file_state(std::FILE* file, FileState& state);

}  // namespace platform
