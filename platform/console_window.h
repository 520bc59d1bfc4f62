#pragma once
// A console window that stays open at the end of a run. Started by a double-click in Explorer,
// a console tool gets a window of its own, which closes the moment the process ends: its last
// lines (the report, the warning, the usage) would be gone before they can be read.

namespace platform {

// When this process has a console of its own (no other process shares it: not cmd, PowerShell
// or a script) and standard input is that console, every end of the process from now on
// (a return from main, std::exit) first writes "Press Enter to close this window." there and
// waits for one line or the end of input; the exit status stays as it is. Elsewhere, and on
// systems without such windows, nothing changes.
void keep_own_console_window_open();

}  // namespace platform
