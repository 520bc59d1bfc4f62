#include "reflection_file.h"

#include <algorithm>
#include <array>

#include "record_writer.h"

namespace hkl {
namespace {

// h, k, l; intensity; esd; sequence number; a blank column; the band of correlations.
constexpr LayoutItem kReflectionRecord[] = {
    integer_item(5, 3), fixed_item(12, 4), fixed_item(12, 5), integer_item(6),
    column_skip(1),     integer_item(5, kBandWidth),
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
