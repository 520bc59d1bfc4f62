#pragma once
// Writes that fail end as failed writes, never as the end of the process by a signal.

namespace platform {

// From now on a write to a pipe that no program reads any more (a console piped into a program
// that stopped reading, `| head`) fails with EPIPE, and a write past the largest file the process
// may make (`ulimit -f`) with EFBIG, as any other failed write does, so that the tool reports it
// at the file's unit; by default both signals end the process silently. Nothing to do on
// Windows, which has neither signal. Called first thing in main.
void make_failed_writes_return_errors();

}  // namespace platform
