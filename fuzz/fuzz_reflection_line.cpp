// Any bytes as one reflection line: the parser either fills an entry, and the esd cap then
// leaves no esd above the cap, or gives an error that the report can show.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "../tests/hklextract/scan/line_record_text.h"
#include "field_error_check.h"
#include "scan/reflection_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hkl::LineRecord line = hkl::make_line_record({reinterpret_cast<const char*>(data), size});
  line.number = 7;
  hkl::ReflectionEntry entry;
  hkl::FieldError error;
  if (!hkl::parse_reflection_line(line, entry, error)) {
    if (!fuzz::is_reportable(error, 7)) std::abort();
    return 0;
  }
  hkl::apply_esd_cap(entry);
  if (entry.esd > hkl::kEsdCap) std::abort();
  return 0;
}
