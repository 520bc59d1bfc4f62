#include "reflection_file.h"

#include "record_writer.h"
#include "topas_text/line_end.h"

namespace hkl {

bool write_reflection_record(OutputFile& file, std::int32_t j, const ReflectionEntry& entry,
                             const CorrelationBand& band) {
  // The file's own record keeps its room: once it has held the first record, no record needs
  // memory, which then cannot run out between the cut of the old contents and the last record.
  std::string& record = file.record;
  record.clear();
  append_integer(record, entry.h, kIndexWidth);
  append_integer(record, entry.k, kIndexWidth);
  append_integer(record, entry.l, kIndexWidth);
  append_fixed(record, entry.intensity, kIntensityWidth, kIntensityDecimals);
  append_fixed(record, entry.esd, kEsdWidth, kEsdDecimals);
  append_integer(record, j, kSequenceWidth);
  record.append(kGapColumns, ' ');
  for (const std::int32_t correlation : band.entries) {
    append_integer(record, correlation, kCorrelationWidth);
  }
  record += topas_text::kLineEnd;
  return write_bytes(file, record);
}

}  // namespace hkl
