#pragma once
// Failed writes that end as such, never by a signal.

namespace platform {

// From now on a write to a pipe that no program reads (`| head` ended) fails with EPIPE, and one
// past the largest file the process may make (`ulimit -f`) with EFBIG, for the tool to report;
// by default both signals end the process silently. Windows has neither. First thing in main.
void make_failed_writes_return_errors();

}  // namespace platform
