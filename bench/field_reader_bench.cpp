// Micro-benchmarks of the integer field reader on the fields that fill a correlation matrix,
// against the full conversion rules on the same fields.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "scan/field_reader.h"
#include "scan/field_reader.h"
#include "../tests/hklextract/scan/line_record_text.h"

namespace {

// Many fields per iteration, so that the timing loop itself is lost in the noise.
constexpr std::int64_t kFieldsPerLine = 1000;
// The mixed line is long, as long as the longest line the store holds: on a short one read
// over and over the branch predictor would learn the order of the fields.
constexpr std::int64_t kMixedFieldsPerLine = 100000;
constexpr hkl::Position kFieldWidth = 4;

// A line of one field repeated or, for an empty `field`, of the four typical fields in a fixed
// pseudo-random order, as they alternate in a real row.
hkl::LineRecord line_of(std::string_view field) {
  static constexpr std::string_view kTypical[] = {"   0", "  -3", " 100", "-100"};
  std::string text;
  std::uint64_t state = 2024;
  const std::int64_t count = field.empty() ? kMixedFieldsPerLine : kFieldsPerLine;
  for (std::int64_t i = 0; i < count; ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    text += field.empty() ? kTypical[(state >> 33) % 4] : field;
  }
  return hkl::make_line_record(text);
}

void BM_read_integer_field(benchmark::State& state, std::string_view field) {
  const hkl::LineRecord line = line_of(field);
  std::int32_t value = 0;
  hkl::FieldError error;
  for (auto _ : state) {
    for (hkl::Position p = 1; p <= line.length; p += kFieldWidth) {
      benchmark::DoNotOptimize(hkl::read_integer_field(line, p, kFieldWidth, value, error));
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetItemsProcessed(state.iterations() * (line.length / kFieldWidth));
}

// The full rules, which every field not taken by the fast path goes through.
void BM_convert_integer_field(benchmark::State& state, std::string_view field) {
  const hkl::LineRecord line = line_of(field);
  for (auto _ : state) {
    for (hkl::Position p = 1; p <= line.length; p += kFieldWidth) {
      auto outcome = hkl::convert_integer_field(line.field(p, kFieldWidth));
      benchmark::DoNotOptimize(outcome);
    }
  }
  state.SetItemsProcessed(state.iterations() * (line.length / kFieldWidth));
}

}  // namespace

BENCHMARK_CAPTURE(BM_read_integer_field, zero, std::string_view("   0"));
BENCHMARK_CAPTURE(BM_read_integer_field, minus_zero, std::string_view("  -0"));
BENCHMARK_CAPTURE(BM_read_integer_field, minus_three, std::string_view("  -3"));
BENCHMARK_CAPTURE(BM_read_integer_field, hundred, std::string_view(" 100"));
BENCHMARK_CAPTURE(BM_read_integer_field, minus_hundred, std::string_view("-100"));
BENCHMARK_CAPTURE(BM_read_integer_field, mixed, std::string_view());

BENCHMARK_CAPTURE(BM_convert_integer_field, zero, std::string_view("   0"));
BENCHMARK_CAPTURE(BM_convert_integer_field, minus_three, std::string_view("  -3"));
BENCHMARK_CAPTURE(BM_convert_integer_field, hundred, std::string_view(" 100"));
BENCHMARK_CAPTURE(BM_convert_integer_field, minus_hundred, std::string_view("-100"));
BENCHMARK_CAPTURE(BM_convert_integer_field, mixed, std::string_view());
