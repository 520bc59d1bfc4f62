#pragma once
// The reflection file: one 116-column record per reflection.

#include <cstdint>

#include "io/output_file.h"
#include "reflections/reflection.h"

namespace hkl {

// The fields of a record, left to right: h, k, l; the intensity; the esd; the sequence number;
// one blank column; the band's correlations in percent, kBandWidth of them.
inline constexpr int kIndexWidth = 5;
inline constexpr int kIntensityWidth = 12;
inline constexpr int kIntensityDecimals = 4;
inline constexpr int kEsdWidth = 12;
inline constexpr int kEsdDecimals = 5;
inline constexpr int kSequenceWidth = 6;
inline constexpr int kGapColumns = 1;
inline constexpr int kCorrelationWidth = 5;

// j: the reflection's sequence number; false when the write failed.
bool write_reflection_record(OutputFile& file, std::int32_t j, const ReflectionEntry& entry,
                             const CorrelationBand& band);

}  // namespace hkl
