// Micro-benchmark of the reflection line parser on lines of the hkl_m_d_th2 list.

#include <benchmark/benchmark.h>

#include <string_view>

#include "../tests/hklextract/scan/line_record_text.h"
#include "scan/reflection_parser.h"

namespace {

// Builds the line record once, before the timed loop, so that only the parse is measured; one
// iteration is one line, so items per second are lines per second.
void BM_parse_reflection_line(benchmark::State& state, std::string_view text) {
  const hkl::LineRecord line = hkl::make_line_record(text);
  hkl::ReflectionEntry entry;
  hkl::FieldError error;
  for (auto _ : state) {
    benchmark::DoNotOptimize(hkl::parse_reflection_line(line, entry, error));
    // Keeps the stores into the entry alive, since the returned result alone need not depend on
    // them.
    benchmark::DoNotOptimize(entry);
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK_CAPTURE(BM_parse_reflection_line, plain,
                  std::string_view("\t\t\t   1   1   1   8   14.59340        6.05141 INT4 7.05267`_0.29946"));
// The value has an exponent and a suffix follows the esd, so the number does not end the line.
BENCHMARK_CAPTURE(BM_parse_reflection_line, limit_min,
                  std::string_view("\t\t\t   2   0   2   4    8.96650        9.85654 INT18 "
                                   "1e-15`_81163.02851_LIMIT_MIN_1e-015"));
// Here the esd has the exponent: 5.563e+05 is 556300.
BENCHMARK_CAPTURE(BM_parse_reflection_line, exponent_esd,
                  std::string_view("\t\t\t  12  17   3   8    1.23322       77.30911 INT4999 "
                                   "11.00445`_5.563e+05"));
