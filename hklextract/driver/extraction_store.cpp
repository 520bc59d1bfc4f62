#include "extraction_store.h"

namespace hkl {
namespace {

void prepare_name(TypedName& name) {
  name.field.assign(kNameCapacity, ' ');
  name.typed_length = 0;
}

}  // namespace

void prepare_store(ExtractionStore& store) {
  prepare_name(store.topas_name);
  prepare_name(store.reflection_name);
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
  store.crystal_answer.assign(kCrystalAnswerLength, ' ');
  store.crystal_letter = ' ';
}

}  // namespace hkl
