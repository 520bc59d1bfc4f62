/*
 * Writes the heading as two free-form records, one call each.
 */
#include "error_heading.h"

#include "output/free_form.h"

namespace hkl {

void write_error_heading() {
  write_free_form({" "});
  write_free_form({"---------ERROR----------"});
}

}  // namespace hkl
