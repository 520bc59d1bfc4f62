/*
 * Keeps one handler for the whole program; while none is set, the check does nothing.
 */
#include "changed_source.h"

namespace hkl {
namespace {

ChangedSourceEnd changed_source_end = nullptr;

}  // namespace

void set_changed_source_end(ChangedSourceEnd end) { changed_source_end = end; }

void end_run_if_source_changed() {
  if (changed_source_end != nullptr) changed_source_end();
}

}  // namespace hkl
