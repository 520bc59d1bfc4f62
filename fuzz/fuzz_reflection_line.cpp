// Any bytes as one reflection line: the parser either fills an entry or ends the run through
// the fatal report, and the esd cap leaves no esd above the cap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "../tests/hklextract/scan/line_record_text.h"
#include "fatal_exit_trap.h"
#include "scan/line_record.h"
#include "scan/reflection_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const hkl::LineRecord line =
      hkl::make_line_record({reinterpret_cast<const char*>(data), size});
  hkl::ReflectionEntry entry;
  const bool fatal = fuzz::ends_fatally([&] {
    hkl::parse_reflection_line(line, entry);
    hkl::apply_esd_cap(entry);
  });
  if (!fatal && entry.esd > hkl::kEsdCap) std::abort();
  return 0;
}
