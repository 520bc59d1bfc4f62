/*
 * Gathers keyword flags line by line, then picks from them the one piece of advice that fits the
 * file.
 */
#include "missing_parts.h"

#include "output/free_form.h"
#include "scan/topas_scanner.h"

namespace hkl {

void note_keywords(const LineRecord& line, KeywordsSeen& seen) {
  // A flag once set stays set, and its keyword is not searched for again, so one KeywordsSeen has
  // to serve the whole pass.
  seen.reflection_list = seen.reflection_list || has_reflection_list_keyword(line);
  seen.matrix = seen.matrix || has_matrix_keyword(line);
  seen.pawley_phase = seen.pawley_phase || has_pawley_phase_keyword(line);
}

void report_missing_parts(const KeywordsSeen& seen) {
  // The list is tested before the matrix: a file lacking both gets only the advice about the list,
  // worded by whether hkl_Is was met.
  if (!seen.reflection_list && seen.pawley_phase) {
    write_free_form({"This file holds an hkl_Is phase but no reflection list: it is a TOPAS input."});
    write_free_form({"Run TOPAS on it once, name the intensities of that output with topas2brisal,"});
    write_free_form({"run TOPAS on the named copy and give this program the output of that run."});
  } else if (!seen.reflection_list) {
    write_free_form({"This file holds no reflection list: this program reads the output of a TOPAS"});
    write_free_form({"Pawley refinement (an hkl_Is phase) whose intensities topas2brisal named."});
  } else if (!seen.matrix) {
    write_free_form({"This file holds no correlation matrix: add do_errors and C_matrix_normalized"});
    write_free_form({"to the TOPAS input and run TOPAS again."});
  }
}

}  // namespace hkl
