#pragma once
// The reflection file: one 116-column record per reflection.

#include <cstdint>

#include "io/output_file.h"
#include "reflections/correlation_band.h"
#include "reflections/reflection_entry.h"

namespace hkl {

// j: the reflection's sequence number.
void write_reflection_record(OutputFile& file, std::int32_t j, const ReflectionEntry& entry,
                             const CorrelationBand& band);

}  // namespace hkl
