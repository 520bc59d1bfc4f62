#pragma once
// An advisory lock on a whole open file, so that runs writing the same file at once take turns.

#include <cstdio>

namespace platform {

// Waits until no other process holds the lock of the open file and takes it; false when the
// file system keeps no locks. The stream must be open for writing.
bool lock_file(std::FILE* stream);

// Gives the lock up again; closing the file does so too.
void unlock_file(std::FILE* stream);

}  // namespace platform
