#include "matrix_stretches.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>

#include "io/unit_being_read.h"
#include "platform/threads.h"
#include "scan/matrix_reader.h"
#include "scan/topas_scanner.h"
#include "test_seams.h"

namespace hkl {
namespace {

constexpr std::int64_t kSmallestStretchedBlock = std::int64_t{8} << 20;
// Each thread costs a read buffer and a row; one more than the processors, up to four, and none
// on one processor: where the measurements found a gain.
constexpr unsigned kMostThreads = 4;
// Each stretch reads again the part of a chunk that the one before read past its end: under 1 %.
constexpr std::int64_t kLargestStretch = std::int64_t{16} << 20;
constexpr std::size_t kReaderStack = std::size_t{256} << 10;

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

// A helper's line and row, set aside before any thread starts.
struct StretchReader {
  LineRecord line;  // room for a row as long as the first INT row
  std::vector<std::int32_t> row;  // room for every column of a row
};

// What the readers share: one claim per band, so that no two readers store the same band however
// the rows are labelled.
struct SharedBlock {
  MatrixBlock block;
  std::int64_t first_label = 0;  // row_label of the first INT row
  CorrelationBand* bands = nullptr;
  std::unique_ptr<std::atomic<bool>[]> claimed;
  std::int64_t block_bytes = 0;
  std::vector<StretchResult> results;     // one per stretch
  std::atomic<std::size_t> next_stretch{1};  // the first is the pass's own
  TopasScanner* pass_scanner = nullptr;
  LineRecord* first_row = nullptr;
  std::vector<std::int32_t> pass_row;
  std::vector<StretchReader> helper_readers;

  std::int64_t stretch_start(std::size_t k) const {
    return block.first_row_offset +
           block_bytes * static_cast<std::int64_t>(k) / static_cast<std::int64_t>(results.size());
  }
};

// The rows whose lines start before `to`, from the current line when `line_is_current`; whatever
// else stops the stretch leaves it not plain, for the block to be read row by row.
void read_stretch(SharedBlock& shared, topas_text::LineReader& reader, LineRecord& line,
                  std::vector<std::int32_t>& row, bool line_is_current, std::int64_t to,
                  StretchResult& result) {
  const MatrixBlock& block = shared.block;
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
    if (!read_matrix_row(line, colon, block.column_count, row, unreported, OtherColumns::kGiveWay)) return;
    if (shared.claimed[static_cast<std::size_t>(s - 1)].exchange(true)) return;
    shared.bands[s - 1] = band_of_row(row, block.first_row_number, s, block.reflection_count);
    ++result.rows;
  }
}

// Each stretch from the line that holds its byte before, which belongs to the stretch before.
void run_later_stretches(SharedBlock& shared, topas_text::LineReader& reader, LineRecord& line,
                         std::vector<std::int32_t>& row) {
  for (std::size_t k = shared.next_stretch++; k < shared.results.size(); k = shared.next_stretch++) {
    reader.resume_at(shared.stretch_start(k) - 1, 0);
    if (!reader.next_line(line)) continue;
    read_stretch(shared, reader, line, row, false, shared.stretch_start(k + 1), shared.results[k]);
  }
}

void read_stretches_on_thread(void* context, unsigned thread) {
  SharedBlock& shared = *static_cast<SharedBlock*>(context);
  if (thread == 0) {
    std::vector<std::int32_t> row = std::move(shared.pass_row);
    read_stretch(shared, *shared.pass_scanner, *shared.first_row, row, true,
                shared.stretch_start(1), shared.results[0]);
    run_later_stretches(shared, *shared.pass_scanner, *shared.first_row, row);
    shared.pass_row = std::move(row);
    return;
  }
  // On this thread's own stack, away from the others' state, and given back before it ends.
  StretchReader& kept = shared.helper_readers[thread - 1];
  StretchReader reader = std::move(kept);
  try {
    // The read buffer taken on the thread that reads into it is faster (measured). Memory refused
    // here means a thread fewer: it has taken no stretch yet.
    topas_text::LineReader lines = shared.pass_scanner->reader_at(0);
    run_later_stretches(shared, lines, reader.line, reader.row);
  } catch (const std::bad_alloc&) {
  }
  kept = std::move(reader);
}

// Room for a row as long as the first INT row and a page: its reader asks for no more.
void make_room_for_rows(LineRecord& line, const LineRecord& first_row) {
  const bool gathered = line.length > 0 && line.data == line.text.data();
  line.text.reserve(static_cast<std::size_t>(first_row.length) + topas_text::kReadAlignment);
  if (gathered) line.data = line.text.data();
}

// While memory that runs out is refused: the claims, the results, this thread's line and row, and
// the helpers' as far as memory allows; false when not even this thread's could be set aside.
bool set_aside(SharedBlock& shared, LineRecord& first_row, std::size_t band_count,
               const StretchPlan& plan) {
  try {
    make_room_for_rows(first_row, first_row);
    shared.claimed = std::make_unique<std::atomic<bool>[]>(band_count);
    shared.results.resize(plan.stretches);
    shared.pass_row.reserve(static_cast<std::size_t>(shared.block.column_count));
  } catch (const std::bad_alloc&) {
    return false;
  }
  const unsigned helpers = std::clamp(std::min(plan.threads, kMostThreads), 1u, plan.stretches) - 1;
  try {
    shared.helper_readers.reserve(helpers);
    while (shared.helper_readers.size() < helpers) {
      StretchReader reader;
      make_room_for_rows(reader.line, first_row);
      reader.row.reserve(static_cast<std::size_t>(shared.block.column_count));
      shared.helper_readers.push_back(std::move(reader));
    }
  } catch (const std::bad_alloc&) {
  }
  return true;
}

// The rows from the first INT row to the line that is no INT row, when the stretches join up as
// one pass would have read them; -1 when they do not.
std::int64_t joined_rows(const std::vector<StretchResult>& results) {
  std::int64_t rows = 0;
  for (const StretchResult& result : results) {
    if (result.end == StretchEnd::kNotPlain) return -1;
    if (result.rows > 0 && result.first_row != rows + 1) return -1;
    rows += result.rows;
    if (result.end == StretchEnd::kBlockEnd) return rows;
  }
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
  const std::int64_t most_per_thread = kLargestStretch * threads;
  const auto per_thread = static_cast<unsigned>((block_bytes + most_per_thread - 1) / most_per_thread);
  return {per_thread * threads, threads};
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

  SharedBlock shared;
  shared.block = block;
  shared.first_label = first_label;
  shared.bands = bands.data();
  shared.block_bytes = block_bytes;
  shared.pass_scanner = &scanner;
  shared.first_row = &first_row;
  std::int64_t rows = -1;
  {
    const MemoryMayBeRefused refused;
    if (!set_aside(shared, first_row, bands.size(), plan)) return StretchedRead::kNotTried;
    // A failed read, or a line that would need memory, leaves the block to the reading row by row.
    scanner.keep_lines_to_their_room(true);
    platform::run_with_helpers(static_cast<unsigned>(shared.helper_readers.size()), kReaderStack,
                               read_stretches_on_thread, &shared);
    rows = joined_rows(shared.results);
  }
  scanner.keep_lines_to_their_room(false);
  // The bands after the last row stay zero, as row by row; a reader past the block may have set some.
  const std::size_t kept = rows < 0 ? 0 : static_cast<std::size_t>(rows);
  std::fill(bands.begin() + static_cast<std::ptrdiff_t>(std::min(kept, bands.size())), bands.end(),
            CorrelationBand{});
  return rows < 0 ? StretchedRead::kGaveWay : StretchedRead::kAllRows;
}

}  // namespace hkl
