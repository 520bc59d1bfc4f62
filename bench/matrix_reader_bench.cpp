// Micro-benchmark of the matrix row reader on INT rows of 5005 columns: the rows of a matrix of
// 5000 reflections after five other parameters.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../tests/hklextract/scan/line_record_text.h"
#include "scan/matrix_reader.h"

namespace {

constexpr std::int64_t kColumns = 5005;
constexpr std::int64_t kFirstRow = 6;
// Distinct rows, read in turn: on one row read over and over the branch predictor would learn
// the row's pattern, which no real run lets it do. Sixteen rows still fit the L2 cache.
constexpr std::int64_t kRows = 16;

// The mix of a real INT row: mostly 0 and -0, small values, strong negative correlations
// with the neighbours, an occasional -100 that touches the field before it. A fixed LCG keeps
// the rows the same on every machine.
std::string int_row(std::int64_t s) {
  const std::int64_t diagonal = kFirstRow + s - 1;
  std::string row = "INT" + std::to_string(s);
  row.resize(21, ' ');
  row += "  " + std::to_string(diagonal) + ": ";
  std::uint64_t state = 12345 + static_cast<std::uint64_t>(s);
  for (std::int64_t j = 1; j <= kColumns; ++j) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const auto r = static_cast<int>((state >> 33) % 100);
    if (j == diagonal) {
      row += " 100";
    } else if (j == diagonal + 1 || j == diagonal - 1) {
      row += r < 30 ? "-100" : " -45";
    } else if (r < 55) {
      row += "   0";
    } else if (r < 75) {
      row += "  -0";
    } else if (r < 88) {
      row += "   2";
    } else {
      row += " -13";
    }
  }
  return row;
}

void BM_read_matrix_row(benchmark::State& state) {
  std::vector<hkl::LineRecord> lines;
  std::vector<hkl::Position> colons;
  for (std::int64_t s = 1; s <= kRows; ++s) {
    lines.push_back(hkl::make_line_record(int_row(s)));
    colons.push_back(hkl::row_colon(lines.back()));
  }
  std::vector<std::int32_t> row_buffer;
  row_buffer.reserve(100000);
  std::size_t next = 0;
  hkl::FieldError error;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        hkl::read_matrix_row(lines[next], colons[next], kColumns, row_buffer, error));
    benchmark::DoNotOptimize(row_buffer.data());
    benchmark::ClobberMemory();
    next = (next + 1) % lines.size();
  }
  state.SetItemsProcessed(state.iterations() * kColumns);
  state.SetBytesProcessed(state.iterations() * lines[0].length);
}

}  // namespace

BENCHMARK(BM_read_matrix_row);
