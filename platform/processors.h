#pragma once
// How many processors this process may run its threads on.

namespace platform {

// The processors of the process's affinity (what a container, `taskset` or a job object
// allows), at least 1; the machine's count where the system cannot tell.
unsigned usable_processor_count();

}  // namespace platform
