#pragma once
// What hklextract says of itself when asked: its help and its version, on the console.

namespace hkl {

// Writes the help: what the tool does, how to call it, what it asks and writes, its exit
// statuses and where the README is. A failed write ends the run with code 38.
void write_help();

// Writes the tool's name, a blank and its version.
void write_version();

}  // namespace hkl
