#include "reflection_file.h"

#include "record_writer.h"
#include "topas_text/line_end.h"

namespace hkl {

void write_reflection_record(OutputFile& file, std::int32_t j, const ReflectionEntry& entry,
                             const CorrelationBand& band) {
  // The file's own record keeps its room: once it has held the first record, no record needs
  // memory, which then cannot run out between the cut of the old contents and the last record.
  std::string& record = file.record;
  record.clear();
  append_integer(record, entry.h, 5);
  append_integer(record, entry.k, 5);
  append_integer(record, entry.l, 5);
  append_fixed(record, entry.intensity, 12, 4);
  append_fixed(record, entry.esd, 12, 5);
  append_integer(record, j, 6);
  record += ' ';
  for (const std::int32_t correlation : band.entries) append_integer(record, correlation, 5);
  record += topas_text::kLineEnd;
  write_bytes(file, record);
}

}  // namespace hkl
