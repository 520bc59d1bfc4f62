#include "matrix_stretches.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>

#include "platform/file_identity.h"
#include "platform/file_name.h"
#include "platform/file_open.h"
#include "platform/file_seek.h"
#include "plain_columns.h"
#include "scan/field_rules.h"
#include "scan/line_record.h"
#include "scan/matrix_reader.h"
#include "scan/text_search.h"
#include "scan/topas_scanner.h"

namespace hkl {
namespace {

constexpr std::int64_t kSmallestStretchedBlock = std::int64_t{8} << 20;
constexpr unsigned kDefaultStretchCount = 3;
constexpr unsigned kMostStretches = 64;

// Each stretch reader reads like the scanner: chunks of whole pages into a page-aligned buffer
// from page-aligned offsets of the file, so that the system copies page onto page.
constexpr std::size_t kStretchBufferSize = 2 * kReadChunk;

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
// ever store the same band however the rows are numbered.
struct SharedBlock {
  MatrixBlockStart start;
  std::int64_t first_label = 0;  // row_label of the first INT row
  std::int64_t column_count = 0;
  CorrelationBand* bands = nullptr;
  std::unique_ptr<std::atomic<bool>[]> claimed;
};

struct StretchReader {
  std::FILE* file = nullptr;
  std::unique_ptr<char[]> storage;
  char* buffer = nullptr;
  std::size_t begin = 0;  // offset in buffer of the first byte not yet handed on
  std::size_t end = 0;    // one past the last byte read into buffer
  bool at_end_of_file = false;
  std::int64_t offset = 0;  // in the file, of buffer[begin]

  StretchReader() = default;
  StretchReader(const StretchReader&) = delete;
  StretchReader& operator=(const StretchReader&) = delete;
  ~StretchReader() {
    if (file != nullptr) std::fclose(file);
  }
};

enum class LineRead { kLine, kEndOfFile, kNotPlain };

// Reads the next chunk after `end`, first moving the unfinished line from `begin` on to the
// buffer's start, ending on a page boundary, when the chunk would not fit; false on a read
// failure or a line too long for the buffer.
bool read_chunk(StretchReader& reader) {
  if (reader.end + kReadChunk > kStretchBufferSize) {
    const std::size_t unfinished = reader.end - reader.begin;
    const std::size_t moved_start = (kReadAlignment - unfinished % kReadAlignment) % kReadAlignment;
    if (moved_start + unfinished + kReadChunk > kStretchBufferSize) return false;
    std::memmove(reader.buffer + moved_start, reader.buffer + reader.begin, unfinished);
    reader.begin = moved_start;
    reader.end = moved_start + unfinished;
  }
  const std::size_t count = std::fread(reader.buffer + reader.end, 1, kReadChunk, reader.file);
  reader.end += count;
  if (count < kReadChunk) {
    if (std::ferror(reader.file)) return false;
    reader.at_end_of_file = true;
  }
  return true;
}

// The next line, as the scanner cuts it: up to a line feed, one carriage return before it
// belonging to the line end, a last line without a line feed still a line.
LineRead next_line(StretchReader& reader, LineRecord& line) {
  std::size_t searched = reader.begin;
  std::size_t stop = 0;
  std::size_t next = 0;
  for (;;) {
    const auto* line_feed = static_cast<const char*>(
        std::memchr(reader.buffer + searched, '\n', reader.end - searched));
    if (line_feed != nullptr) {
      stop = static_cast<std::size_t>(line_feed - reader.buffer);
      next = stop + 1;
      break;
    }
    if (reader.at_end_of_file) {
      if (reader.begin == reader.end) return LineRead::kEndOfFile;
      stop = reader.end;
      next = reader.end;
      break;
    }
    const std::size_t searched_from_begin = reader.end - reader.begin;
    if (!read_chunk(reader)) return LineRead::kNotPlain;
    searched = reader.begin + searched_from_begin;
  }
  line.data = reader.buffer + reader.begin;
  line.length = static_cast<Position>(stop - reader.begin);
  if (stop < next && line.length > 0 && line.data[line.length - 1] == '\r') --line.length;
  reader.offset += static_cast<std::int64_t>(next - reader.begin);
  reader.begin = next;
  return LineRead::kLine;
}

// The number that labels a row: the digits right before its first ":" (at `colon`), with a
// blank before them; -1 for any other row. Unlike the row number that a pass reads from the
// four positions before the ":", it tells rows 6 and 10006 apart, so that a stretch can tell
// which rows it holds.
std::int64_t row_label(const LineRecord& line, Position colon) {
  constexpr Position kLongestLabel = 9;
  Position first = colon;
  while (first > 1 && colon - first < kLongestLabel && line.at(first - 1) >= '0' &&
         line.at(first - 1) <= '9') {
    --first;
  }
  if (first == colon || first == 1 || line.at(first - 1) != ' ') return -1;
  std::int64_t label = 0;
  for (Position p = first; p < colon; ++p) label = label * 10 + (line.at(p) - '0');
  return label;
}

// Opens the file for one reader at `offset`; false when it cannot.
bool open_at(StretchReader& reader, const MatrixBlockStart& block, std::int64_t offset) {
  reader.file = platform::open_file(block.open_name, "rb");
  if (reader.file == nullptr) return false;
  // A file put in the place of the one that the pass holds open, by its name, is another file.
  if (!platform::same_file(reader.file, block.held_file)) return false;
  std::size_t room = kStretchBufferSize + kReadAlignment;
  reader.storage.reset(new char[room]);
  void* start = reader.storage.get();
  reader.buffer = static_cast<char*>(std::align(kReadAlignment, kStretchBufferSize, start, room));
  const std::int64_t page_start = offset - offset % std::int64_t{kReadAlignment};
  if (!platform::seek_file(reader.file, page_start)) return false;
  if (!read_chunk(reader)) return false;
  reader.begin = std::min(static_cast<std::size_t>(offset - page_start), reader.end);
  reader.offset = page_start + static_cast<std::int64_t>(reader.begin);
  return true;
}

// Columns 1 to column_count of an INT row as read_matrix_row reads them, when every one holds
// a value; false otherwise, where the row is left to read_matrix_row and its reports. A null
// field, which keeps the previous row's entry, counts as not plain: the previous row may lie
// in another stretch.
bool read_plain_row(const LineRecord& line, Position colon, std::int64_t column_count,
                    std::vector<std::int32_t>& row) {
  const Position first_column = colon + 2;
  const std::int64_t whole = whole_columns(line, first_column, column_count);
  // Past the column that the line's end cuts, a column holds only blanks: no value.
  if (column_count > whole + 1) return false;
  row.resize(static_cast<std::size_t>(column_count));
  const char* const text = line.data + (first_column - 1);
  std::int64_t j = 0;
  while (j < column_count) {
    j += static_cast<std::int64_t>(read_plain_columns(
        text + kColumnWidth * j, static_cast<std::size_t>(whole - j), row.data() + j));
    if (j == column_count) break;
    const FieldOutcome<std::int32_t> outcome =
        convert_integer_field(line.field(first_column + kColumnWidth * j, kColumnWidth));
    if (outcome.status != FieldStatus::kValue) return false;
    row[static_cast<std::size_t>(j)] = outcome.value;
    ++j;
  }
  return true;
}

// The rows whose lines start in [from, to): from the first INT row itself for the first
// stretch, from the first line start at or after `from` for the others.
void read_stretch(SharedBlock& block, bool first_stretch, std::int64_t from, std::int64_t to,
                  StretchResult& result) {
  StretchReader reader;
  LineRecord line;
  std::vector<std::int32_t> row;
  const MatrixBlockStart& start = block.start;
  // The line in which the stretch begins belongs to the stretch before.
  if (!open_at(reader, start, first_stretch ? from : from - 1)) return;
  if (!first_stretch && next_line(reader, line) != LineRead::kLine) return;
  while (reader.offset < to) {
    if (next_line(reader, line) != LineRead::kLine) return;
    if (!is_intensity_row(line)) {
      result.end = StretchEnd::kBlockEnd;
      return;
    }
    const Position colon = find_substring(line, ":");
    const std::int64_t label = row_label(line, colon);
    if (label < 0) return;
    const std::int64_t s = label - block.first_label + 1;
    if (result.rows == 0) result.first_row = s;
    if (s != result.first_row + result.rows || s < 1 || s > start.reflection_count) return;
    if (!read_plain_row(line, colon, block.column_count, row)) return;
    if (block.claimed[static_cast<std::size_t>(s - 1)].exchange(true)) return;
    block.bands[s - 1] = band_of_row(row, start.first_row_number, s, start.reflection_count);
    ++result.rows;
  }
  result.end = StretchEnd::kStretchEnd;
}

// A thread's whole work: whatever stops it, memory running out included, leaves its result
// not plain, for the block to be read row by row.
void run_stretch(SharedBlock& block, bool first_stretch, std::int64_t from, std::int64_t to,
                 StretchResult& result) {
  try {
    read_stretch(block, first_stretch, from, to, result);
  } catch (...) {
    result.end = StretchEnd::kNotPlain;
  }
  if (result.end == StretchEnd::kNotPlain) result.rows = 0;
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

unsigned requested_stretch_count() {
  static const unsigned requested = [] {
    const char* const text = std::getenv("HKLEXTRACT_MATRIX_WORKERS");
    if (text == nullptr) return 0u;
    unsigned count = 0;
    const char* const text_end = text + std::strlen(text);
    const auto [end, error] = std::from_chars(text, text_end, count);
    if (error != std::errc{} || end != text_end || count == 0) return 0u;
    return std::min(count, kMostStretches);
  }();
  return requested;
}

std::int64_t file_size(std::string_view open_name) {
  std::filesystem::path path;
  if (!platform::path_from_name(open_name, path)) return -1;
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return -1;
  return static_cast<std::int64_t>(size);
}

}  // namespace

unsigned matrix_stretch_count(std::int64_t block_bytes) {
  if (const unsigned requested = requested_stretch_count(); requested != 0) return requested;
  if (block_bytes <= kSmallestStretchedBlock) return 1;
  return std::clamp(std::thread::hardware_concurrency(), 1u, kDefaultStretchCount);
}

bool read_matrix_in_stretches(const MatrixBlockStart& start, const LineRecord& first_row,
                              std::vector<CorrelationBand>& bands) {
  if (start.first_row_number < 1 || start.reflection_count < 1) return false;
  const std::int64_t first_label = row_label(first_row, find_substring(first_row, ":"));
  if (first_label < 0) return false;
  const std::int64_t size = file_size(start.open_name);
  const std::int64_t block_bytes = size - start.first_row_offset;
  if (block_bytes <= 0) return false;
  const unsigned count = matrix_stretch_count(block_bytes);
  if (count < 2) return false;

  std::int64_t rows = -1;
  try {
    SharedBlock block{start, first_label, std::int64_t{start.first_row_number} + start.reflection_count - 1,
                      bands.data(),
                      std::make_unique<std::atomic<bool>[]>(bands.size())};
    std::vector<StretchResult> results(count);
    std::vector<std::thread> threads;
    try {
      threads.reserve(count);
      for (unsigned k = 0; k < count; ++k) {
        const std::int64_t from = start.first_row_offset + block_bytes * k / count;
        const std::int64_t to = start.first_row_offset + block_bytes * (k + 1) / count;
        threads.emplace_back(run_stretch, std::ref(block), k == 0, from, to,
                             std::ref(results[k]));
      }
    } catch (const std::exception&) {
      // A thread that could not start leaves its stretch not plain.
    }
    for (std::thread& thread : threads) thread.join();
    rows = joined_rows(results);
  } catch (const std::bad_alloc&) {
    rows = -1;
  }
  // The bands of reflections after the last row stay zero, as in a pass row by row; a reader
  // after the block's end may have stored some.
  const std::size_t kept = rows < 0 ? 0 : static_cast<std::size_t>(rows);
  std::fill(bands.begin() + static_cast<std::ptrdiff_t>(std::min(kept, bands.size())), bands.end(),
            CorrelationBand{});
  return rows >= 0;
}

}  // namespace hkl
