// hklextract: extracts intensities, esds and correlations from a TOPAS output file for the
// downstream program, in a console dialogue.

#include "platform/console_window.h"
#include "run_driver.h"

int main() {
  platform::keep_own_console_window_open();
  return hkl::run_extraction();
}
