#include "reflection_file.h"

#include <algorithm>
#include <array>

#include "record_writer.h"

namespace hkl {
namespace {

constexpr LayoutItem kReflectionRecord[] = {
    integer_item(kIndexWidth, 3),
    fixed_item(kIntensityWidth, kIntensityDecimals),
    fixed_item(kEsdWidth, kEsdDecimals),
    integer_item(kSequenceWidth),
    column_skip(kGapColumns),
    integer_item(kCorrelationWidth, kBandWidth),
};

// The values before the band: h, k, l, intensity, esd and the sequence number.
constexpr std::size_t kValuesBeforeBand = 6;

}  // namespace

void write_reflection_record(OutputFile& file, std::int32_t j, const ReflectionEntry& entry,
                             const CorrelationBand& band) {
  std::array<FormatValue, kValuesBeforeBand + kBandWidth> values = {
      entry.h, entry.k, entry.l, entry.intensity, entry.esd, j};
  std::copy(band.entries.begin(), band.entries.end(), values.begin() + kValuesBeforeBand);
  write_formatted(file, kReflectionRecord, values);
}

}  // namespace hkl
