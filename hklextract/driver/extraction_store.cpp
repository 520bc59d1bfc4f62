#include "extraction_store.h"

namespace hkl {

void prepare_store(ExtractionStore& store) {
  // Reserved once: within these sizes no line, reflection or matrix row allocates.
  store.line.text.clear();
  store.line.text.reserve(static_cast<std::size_t>(kLineCapacity));
  store.line.length = 0;
  store.reflections.clear();
  store.reflections.reserve(kReflectionCapacity);
  store.row_buffer.clear();
  store.row_buffer.reserve(kColumnCapacity);
  store.bands.clear();
  store.bands.reserve(kReflectionCapacity);
  store.crystal_letter = ' ';
}

}  // namespace hkl
