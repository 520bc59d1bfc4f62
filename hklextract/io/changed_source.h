#pragma once
// The end of a run whose TOPAS output file was written while the run read it, for the failures
// that such a write can cause deep inside a pass: a line read across the write holds the start
// of one content and the rest of another, and its fields may not convert. The report of such a
// field would point at a line that the user never wrote, so the run ends as for a changed file.

namespace hkl {

// Ends the run when the file being read has changed since it was opened; returns when it has
// not. Set by the driver once the run can end so; nullptr for none.
using ChangedSourceEnd = void (*)();
void set_changed_source_end(ChangedSourceEnd end);

// Called before a field of the file being read is reported as unreadable.
void end_run_if_source_changed();

}  // namespace hkl
