#include "matrix_stretches.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include "platform/processors.h"
#include "scan/matrix_reader.h"
#include "scan/topas_scanner.h"
#include "test_seams.h"

namespace hkl {
namespace {

constexpr std::int64_t kSmallestStretchedBlock = std::int64_t{8} << 20;
// Each thread costs a read buffer and a row of columns of memory. One thread more than the
// processors, up to four threads, and none on one processor: where the measurements (README,
// Performance) found a gain.
constexpr unsigned kMostThreads = 4;
// Each stretch after the first reads again the part of a chunk that the stretch before it read
// past its end: at 16 MB that is under 1 % of the block.
constexpr std::int64_t kLargestStretch = std::int64_t{16} << 20;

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

// What all stretch readers share: the block, one claim per band, so that no two readers ever
// store the same band however the rows are labelled, and the stretches with their results.
struct SharedBlock {
  MatrixBlock block;
  std::int64_t first_label = 0;  // row_label of the first INT row
  CorrelationBand* bands = nullptr;
  std::unique_ptr<std::atomic<bool>[]> claimed;
  std::int64_t block_bytes = 0;
  std::vector<StretchResult> results;     // one per stretch
  std::atomic<std::size_t> next_stretch{1};  // the first is the pass's own

  std::int64_t stretch_start(std::size_t k) const {
    return block.first_row_offset +
           block_bytes * static_cast<std::int64_t>(k) / static_cast<std::int64_t>(results.size());
  }
};

// The rows whose lines start before `to`, from the current line of `reader` when
// `line_is_current`, else from the next line it reads.
void read_stretch(SharedBlock& shared, TopasScanner& reader, LineRecord& line,
                  bool line_is_current, std::int64_t to, StretchResult& result) {
  const MatrixBlock& block = shared.block;
  std::vector<std::int32_t> row;
  FieldError unreported;  // a stretch gives a row back instead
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
    const Position colon = row_colon(line);
    const std::int64_t label = row_label(line, colon);
    if (label < 0) return;
    const std::int64_t s = label - shared.first_label + 1;
    if (result.rows == 0) result.first_row = s;
    if (s != result.first_row + result.rows || s < 1 || s > block.reflection_count) return;
    if (!read_matrix_row(line, colon, block.column_count, row, unreported,
                         OtherColumns::kGiveWay)) {
      return;
    }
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

// Stretch k after the first, through `reader`, made at the first stretch that it reads: it
// starts in the line that holds the byte before the stretch, which belongs to the stretch before.
void run_later_stretch(SharedBlock& shared, const TopasScanner& scanner,
                       std::unique_ptr<TopasScanner>& reader, std::size_t k) {
  StretchResult& result = shared.results[k];
  try {
    const std::int64_t from = shared.stretch_start(k);
    if (reader == nullptr) {
      reader = std::make_unique<TopasScanner>(scanner.reader_at(from - 1));
    } else {
      reader->resume_at(from - 1, 0);
    }
    LineRecord line;
    if (!reader->next_line(line)) return;
    run_stretch(shared, *reader, line, false, shared.stretch_start(k + 1), result);
  } catch (...) {
    result.end = StretchEnd::kNotPlain;
  }
}

// A thread's work: the next stretch that none has taken, until none is left.
void run_later_stretches(SharedBlock& shared, const TopasScanner& scanner) {
  std::unique_ptr<TopasScanner> reader;
  for (std::size_t k = shared.next_stretch++; k < shared.results.size(); k = shared.next_stretch++) {
    run_later_stretch(shared, scanner, reader, k);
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

StretchPlan matrix_stretch_plan(std::int64_t block_bytes) {
#if HKL_TEST_SEAMS
  constexpr unsigned kMostForcedStretches = 64;
  if (const unsigned forced = test_seams::matrix_stretches(); forced != 0) {
    const unsigned stretches = std::min(forced, kMostForcedStretches);
    return {stretches, std::min(stretches, kMostThreads)};
  }
#endif
  const unsigned processors = platform::usable_processor_count();
  if (block_bytes <= kSmallestStretchedBlock || processors < 2) return {1, 1};
  const unsigned threads = std::min(processors + 1, kMostThreads);
  // The same number for each thread, so that on idle processors they end together.
  const std::int64_t most_per_thread = kLargestStretch * threads;
  const auto per_thread = static_cast<unsigned>((block_bytes + most_per_thread - 1) / most_per_thread);
  return {per_thread * threads, threads};
}

StretchedRead read_matrix_in_stretches(TopasScanner& scanner, LineRecord& first_row,
                                       const MatrixBlock& block,
                                       std::vector<CorrelationBand>& bands) {
  const std::int64_t block_bytes = scanner.size_at_opening() - block.first_row_offset;
  return read_matrix_in_stretches(scanner, first_row, block, bands,
                                  matrix_stretch_plan(block_bytes));
}

StretchedRead read_matrix_in_stretches(TopasScanner& scanner, LineRecord& first_row,
                                       const MatrixBlock& block,
                                       std::vector<CorrelationBand>& bands, StretchPlan plan) {
  const std::int64_t block_bytes = scanner.size_at_opening() - block.first_row_offset;
  if (plan.stretches < 2 || block_bytes <= 0 || block.first_row_number < 1 ||
      block.reflection_count < 1 || static_cast<std::int64_t>(bands.size()) < block.reflection_count) {
    return StretchedRead::kNotTried;
  }
  const std::int64_t first_label = row_label(first_row, row_colon(first_row));
  if (first_label < 0) return StretchedRead::kNotTried;

  std::int64_t rows = -1;
  // The pass's scanner reads the first stretch; a failed read leaves the block to the reading
  // row by row, which meets it again.
  try {
    SharedBlock shared{block, first_label, bands.data(),
                       std::make_unique<std::atomic<bool>[]>(bands.size()), block_bytes,
                       std::vector<StretchResult>(plan.stretches)};
    std::vector<std::thread> threads;
    try {
      const unsigned more_threads = std::clamp(plan.threads, 1u, plan.stretches) - 1;
      threads.reserve(more_threads);
      for (unsigned t = 0; t < more_threads; ++t) {
        threads.emplace_back(run_later_stretches, std::ref(shared), std::cref(scanner));
      }
    } catch (const std::exception&) {
      // The threads that started, this one among them, take the stretches between them.
    }
    run_stretch(shared, scanner, first_row, true, shared.stretch_start(1), shared.results[0]);
    run_later_stretches(shared, scanner);
    for (std::thread& thread : threads) thread.join();
    rows = joined_rows(shared.results);
  } catch (const std::bad_alloc&) {
    rows = -1;
  }
  // The bands of reflections after the last row stay zero, as in a pass row by row; a reader
  // after the block's end may have stored some.
  const std::size_t kept = rows < 0 ? 0 : static_cast<std::size_t>(rows);
  std::fill(bands.begin() + static_cast<std::ptrdiff_t>(std::min(kept, bands.size())), bands.end(),
            CorrelationBand{});
  return rows < 0 ? StretchedRead::kGaveWay : StretchedRead::kAllRows;
}

}  // namespace hkl
