// hklextract: extracts intensities, esds and correlations from a TOPAS output file for the
// downstream program, in a console dialogue.

#include "run_driver.h"

int main() { return hkl::run_extraction(); }
