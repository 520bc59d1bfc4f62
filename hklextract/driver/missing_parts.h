#pragma once
// What else a TOPAS file lacks when a missing keyword ends the run. The pass that missed the
// keyword has read the whole file, and the keywords it met on the way tell what kind of file it
// is, so the report can say so at once: otherwise the user who adds what one report asks for
// meets the next report, and nothing says that the file is not one this program reads.

#include "scan/field_reader.h"

namespace hkl {

// The keywords met outside comments on the lines a pass read.
struct KeywordsSeen {
  bool reflection_list = false;  // hkl_m_d_th2
  bool matrix = false;           // C_matrix_normalized
  bool pawley_phase = false;     // hkl_Is
};

// Notes the keywords that `line` holds.
void note_keywords(const LineRecord& line, KeywordsSeen& seen);

// The lines that say what the whole file lacks, for what was seen in it: without a reflection
// list, whether it is a TOPAS input (a Pawley phase) or the output of another refinement; with
// a list but no correlation matrix, how to get one; nothing when it holds both.
void report_missing_parts(const KeywordsSeen& seen);

}  // namespace hkl
