#pragma once
// The whole run of hklextract: dialogue, three passes, writing, crystal system, run parameters.

namespace hkl {

// Runs the extraction on the console and returns the exit status (fatal reports exit directly).
int run_extraction();

}  // namespace hkl
