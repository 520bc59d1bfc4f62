#include "matrix_stretches.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include "platform/processor_count.h"
#include "scan/matrix_reader.h"
#include "scan/text_search.h"
#include "scan/topas_scanner.h"
#include "test_seams.h"

namespace hkl {
namespace {

constexpr std::int64_t kSmallestStretchedBlock = std::int64_t{8} << 20;
// A fourth stretch gained next to nothing in the benchmark, and each costs a read buffer and a
// row of columns of memory.
constexpr unsigned kDefaultStretchCount = 3;

// What ended a stretch reader.
enum class StretchEnd {
  kStretchEnd,  // the next line starts at or after the stretch's end
  kBlockEnd,    // a line that is no INT row starts in the stretch
  kNotPlain,    // anything else: the block is read row by row
};

struct StretchResult {
  StretchEnd end = StretchEnd::kNotPlain;
  std::int64_t first_row = 0;  // s of its first row
  std::int64_t rows = 0;
};

// What all stretch readers share: the block, and one claim per band, so that no two readers
// ever store the same band however the rows are labelled.
struct SharedBlock {
  MatrixBlock block;
  std::int64_t first_label = 0;  // row_label of the first INT row
  CorrelationBand* bands = nullptr;
  std::unique_ptr<std::atomic<bool>[]> claimed;
};

// The rows whose lines start before `to`, from the current line of `reader` when
// `line_is_current`, else from the next line it reads.
void read_stretch(SharedBlock& shared, TopasScanner& reader, LineRecord& line,
                  bool line_is_current, std::int64_t to, StretchResult& result) {
  const MatrixBlock& block = shared.block;
  std::vector<std::int32_t> row;
  for (bool have_line = line_is_current;; have_line = false) {
    if (!have_line) {
      if (!reader.next_line(line)) return;
      if (reader.line_offset() >= to) {
        result.end = StretchEnd::kStretchEnd;
        return;
      }
    }
    if (!is_intensity_row(line)) {
      result.end = StretchEnd::kBlockEnd;
      return;
    }
    const Position colon = find_substring(line, ":");
    const std::int64_t label = row_label(line, colon);
    if (label < 0) return;
    const std::int64_t s = label - shared.first_label + 1;
    if (result.rows == 0) result.first_row = s;
    if (s != result.first_row + result.rows || s < 1 || s > block.reflection_count) return;
    if (!read_matrix_row(line, colon, block.column_count, row, OtherColumns::kGiveWay)) return;
    if (shared.claimed[static_cast<std::size_t>(s - 1)].exchange(true)) return;
    shared.bands[s - 1] = band_of_row(row, block.first_row_number, s, block.reflection_count);
    ++result.rows;
  }
}

// A stretch's whole work: whatever stops it, memory running out included, leaves its result
// not plain, for the block to be read row by row.
void run_stretch(SharedBlock& shared, TopasScanner& reader, LineRecord& line,
                 bool line_is_current, std::int64_t to, StretchResult& result) {
  try {
    read_stretch(shared, reader, line, line_is_current, to, result);
  } catch (...) {
    result.end = StretchEnd::kNotPlain;
  }
  if (result.end == StretchEnd::kNotPlain) result.rows = 0;
}

// A stretch after the first, on a thread of its own: its reader starts in the line that holds
// the byte before the stretch, which belongs to the stretch before.
void run_later_stretch(SharedBlock& shared, const TopasScanner& scanner, std::int64_t from,
                       std::int64_t to, StretchResult& result) {
  try {
    TopasScanner reader = scanner.reader_at(from - 1);
    LineRecord line;
    if (!reader.next_line(line)) return;
    run_stretch(shared, reader, line, false, to, result);
  } catch (...) {
    result.end = StretchEnd::kNotPlain;
  }
}

// The rows of the stretches joined up, as one pass would have read them: the count of rows
// from the first INT row to the line that is no INT row, or -1 when they do not join up so.
std::int64_t joined_rows(const std::vector<StretchResult>& results) {
  std::int64_t rows = 0;
  for (const StretchResult& result : results) {
    if (result.end == StretchEnd::kNotPlain) return -1;
    if (result.rows > 0 && result.first_row != rows + 1) return -1;
    rows += result.rows;
    if (result.end == StretchEnd::kBlockEnd) return rows;
  }
  // The file ended inside the block.
  return -1;
}

}  // namespace

unsigned matrix_stretch_count(std::int64_t block_bytes) {
#if HKL_TEST_SEAMS
  constexpr unsigned kMostForcedStretches = 64;
  if (const unsigned forced = test_seams::matrix_stretches(); forced != 0) {
    return std::min(forced, kMostForcedStretches);
  }
#endif
  if (block_bytes <= kSmallestStretchedBlock) return 1;
  return std::clamp(platform::usable_processor_count(), 1u, kDefaultStretchCount);
}

StretchedRead read_matrix_in_stretches(TopasScanner& scanner, LineRecord& first_row,
                                       const MatrixBlock& block,
                                       std::vector<CorrelationBand>& bands) {
  const std::int64_t block_bytes = scanner.size_at_opening() - block.first_row_offset;
  return read_matrix_in_stretches(scanner, first_row, block, bands,
                                  matrix_stretch_count(block_bytes));
}

StretchedRead read_matrix_in_stretches(TopasScanner& scanner, LineRecord& first_row,
                                       const MatrixBlock& block,
                                       std::vector<CorrelationBand>& bands,
                                       unsigned stretch_count) {
  const std::int64_t block_bytes = scanner.size_at_opening() - block.first_row_offset;
  if (stretch_count < 2 || block_bytes <= 0 || block.first_row_number < 1 ||
      block.reflection_count < 1 || static_cast<std::int64_t>(bands.size()) < block.reflection_count) {
    return StretchedRead::kNotTried;
  }
  const std::int64_t first_label = row_label(first_row, find_substring(first_row, ":"));
  if (first_label < 0) return StretchedRead::kNotTried;

  std::int64_t rows = -1;
  // The pass's scanner reads the first stretch; a failed read then leaves the block to the
  // reading row by row, which reports it.
  scanner.give_way_on_failure(true);
  try {
    SharedBlock shared{block, first_label, bands.data(),
                       std::make_unique<std::atomic<bool>[]>(bands.size())};
    std::vector<StretchResult> results(stretch_count);
    const auto stretch_start = [&](unsigned k) {
      return block.first_row_offset + block_bytes * k / stretch_count;
    };
    std::vector<std::thread> threads;
    try {
      threads.reserve(stretch_count - 1);
      for (unsigned k = 1; k < stretch_count; ++k) {
        threads.emplace_back(run_later_stretch, std::ref(shared), std::cref(scanner),
                             stretch_start(k), stretch_start(k + 1), std::ref(results[k]));
      }
    } catch (const std::exception&) {
      // A thread that could not start leaves its stretch not plain.
    }
    run_stretch(shared, scanner, first_row, true, stretch_start(1), results[0]);
    for (std::thread& thread : threads) thread.join();
    rows = joined_rows(results);
  } catch (const std::bad_alloc&) {
    rows = -1;
  }
  scanner.give_way_on_failure(false);
  // The bands of reflections after the last row stay zero, as in a pass row by row; a reader
  // after the block's end may have stored some.
  const std::size_t kept = rows < 0 ? 0 : static_cast<std::size_t>(rows);
  std::fill(bands.begin() + static_cast<std::ptrdiff_t>(std::min(kept, bands.size())), bands.end(),
            CorrelationBand{});
  return rows < 0 ? StretchedRead::kGaveWay : StretchedRead::kAllRows;
}

}  // namespace hkl
