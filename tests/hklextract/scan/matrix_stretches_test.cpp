#include "scan/fast/matrix_stretches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/threads.h"
#include "process_harness.h"
#include "scan/matrix_reader.h"
#include "scan/topas_scanner.h"

#ifdef __linux__
#include <sched.h>
#endif

namespace hkl {
namespace {

using Bands = std::vector<CorrelationBand>;

// A matrix of `reflections` INT rows from row `first_row` on, up to two rows of other parameters
// before them (the rows the INT rows follow are never read), and a line without "INT" after
// them; every value depends only on its row and column.
struct Matrix {
  int reflections = 1;
  int first_row = 1;
  int skipped_after = 0;  // the labels of the INT rows after this one skip a number; 0: none
  int int_rows = 0;       // INT rows written; 0: one per reflection

  static int value(int r, int c) { return r == c ? 100 : (r * 7 + c * 3) % 199 - 99; }

  std::string row(std::string_view name, int r, std::string_view replaced_field = {}) const {
    char label[32];
    std::snprintf(label, sizeof label, "%-21.21s %2d:", std::string(name).c_str(), r);
    std::string text = label;
    const int columns = first_row + reflections - 1;
    for (int c = 1; c <= columns; ++c) {
      char field[16];
      std::snprintf(field, sizeof field, "%4d", value(r, c));
      text += c == 1 ? " " : "";
      text += c == columns && !replaced_field.empty() ? std::string(replaced_field) : field;
    }
    return text;
  }

  // The file, with the field of the last column of INT row `odd_row` replaced when given.
  std::string file(int odd_row = 0, std::string_view odd_field = {}) const {
    std::string text = "gof 1.5\r\nC_matrix_normalized\r\n{\r\n";
    for (int r = std::max(1, first_row - 2); r < first_row; ++r) text += row("lp_a", r) + "\r\n";
    for (int s = 1; s <= (int_rows == 0 ? reflections : int_rows); ++s) {
      const int r = first_row + s - 1 + (skipped_after != 0 && s > skipped_after ? 1 : 0);
      text += row("INT" + std::to_string(s), r, s == odd_row ? odd_field : "") + "\r\n";
    }
    return text + "}\r\n";
  }
};

// The TOPAS output file in a scratch folder, its scanner at the first INT row.
class MatrixFile {
 public:
  explicit MatrixFile(const std::string& bytes) {
    dir_.write("topas.out", bytes);
    EXPECT_FALSE(scanner.open(dir_.file("topas.out").string()));
    EXPECT_TRUE(find_line(scanner, line, has_matrix_keyword));
    EXPECT_TRUE(find_line(scanner, line, is_intensity_line));
  }
  MatrixBlock block(std::int64_t reflection_count) {
    std::int32_t first_row_number = 0;
    FieldError error;
    EXPECT_TRUE(read_row_number(line, row_colon(line), first_row_number, error));
    return {scanner.line_offset(), scanner.line_number(), first_row_number, reflection_count,
            first_row_number + reflection_count - 1};
  }

  TopasScanner scanner;
  LineRecord line;

 private:
  test_support::ScratchDir dir_;
};

// The bands that the pass gives reading row by row, the stretches' yardstick.
Bands bands_row_by_row(const std::string& bytes, int reflections) {
  MatrixFile file(bytes);
  file.scanner.start_pass();
  EXPECT_TRUE(find_line(file.scanner, file.line, has_matrix_keyword));
  Bands bands(static_cast<std::size_t>(reflections));
  std::vector<std::int32_t> row_buffer;
  FieldError error;
  EXPECT_EQ(read_matrix_pass(file.scanner, file.line, row_buffer, bands, error),
            PassOutcome::kComplete);
  return bands;
}

using Entries = std::vector<decltype(CorrelationBand::entries)>;

Entries entries_of(const Bands& bands) {
  Entries entries;
  for (const CorrelationBand& band : bands) entries.push_back(band.entries);
  return entries;
}

// A plain block is read by the stretches themselves, whatever their count and however many
// threads take them, to the bands of a pass row by row: rows of 65 columns, rows of 101237
// columns (400 KB, longer than the read buffer; of the row number 101234 only 1234 is read, so
// 1237 of them are columns of the matrix), blocks cut into more stretches than they have rows,
// and threads that read many stretches each, one thread all of them.
TEST(MatrixStretches, ReadAPlainBlockToTheBandsOfAPassRowByRow) {
  const Matrix matrices[] = {{60, 6}, {5, 1}, {4, 101234}};
  for (const Matrix& matrix : matrices) {
    const std::string bytes = matrix.file();
    const Bands expected = bands_row_by_row(bytes, matrix.reflections);
    const StretchPlan plans[] = {{2, 2}, {3, 3}, {7, 2}, {64, 3}, {5, 1}, {64, 64}};
    for (const StretchPlan plan : plans) {
      SCOPED_TRACE(std::to_string(matrix.reflections) + " rows from row " +
                   std::to_string(matrix.first_row) + " in " + std::to_string(plan.stretches) +
                   " stretches on " + std::to_string(plan.threads) + " threads");
      MatrixFile file(bytes);
      Bands bands(static_cast<std::size_t>(matrix.reflections));
      EXPECT_EQ(read_matrix_in_stretches(file.scanner, file.line, file.block(matrix.reflections),
                                         bands, plan),
                StretchedRead::kAllRows);
      EXPECT_EQ(entries_of(bands), entries_of(expected));
    }
  }
}

// What the stretches do not read, they give back with every band zero, and the pass reads the
// block row by row: a null field (the previous row's entry, in another stretch), a field the
// full rules report, a row cut short.
TEST(MatrixStretches, GiveBackABlockThatIsNotPlain) {
  const Matrix matrix{60, 6};
  const std::string_view fields[] = {"   ,", "  x ", "    "};
  for (const std::string_view field : fields) {
    for (const StretchPlan plan : {StretchPlan{3, 3}, StretchPlan{9, 2}}) {
      SCOPED_TRACE("\"" + std::string(field) + "\", " + std::to_string(plan.stretches) +
                   " stretches");
      MatrixFile file(matrix.file(45, field));
      Bands bands(static_cast<std::size_t>(matrix.reflections));
      EXPECT_EQ(read_matrix_in_stretches(file.scanner, file.line,
                                         file.block(matrix.reflections), bands, plan),
                StretchedRead::kGaveWay);
      EXPECT_EQ(entries_of(bands), entries_of(Bands(bands.size())));
    }
  }
}

TEST(MatrixStretches, OneStretchIsNoStretchAtAll) {
  const Matrix matrix{60, 6};
  MatrixFile file(matrix.file());
  Bands bands(static_cast<std::size_t>(matrix.reflections));
  EXPECT_EQ(read_matrix_in_stretches(file.scanner, file.line, file.block(matrix.reflections), bands,
                                     StretchPlan{1, 4}),
            StretchedRead::kNotTried);
  EXPECT_EQ(file.line.view().substr(0, 4), "INT1");
}

// Rows whose labels skip a number after any row, so that the skip falls on the start of a
// stretch too, in a whole block and in a block one row short (where the last row's label is
// still that of a reflection): whatever the stretches give back as read is what a pass row by
// row reads, which goes by the order of the rows, not by their labels; rows that do not join up
// as one pass reads them are given back.
TEST(MatrixStretches, GiveNothingButWhatAPassRowByRowReads) {
  std::vector<Matrix> matrices;
  for (const int int_rows : {24, 23}) {
    for (int skipped_after = 0; skipped_after < int_rows; ++skipped_after) {
      matrices.push_back({24, 3, skipped_after, int_rows});
    }
  }
  for (const Matrix& matrix : matrices) {
    const std::string bytes = matrix.file();
    const Bands expected = bands_row_by_row(bytes, matrix.reflections);
    for (const StretchPlan plan : {StretchPlan{3, 3}, StretchPlan{4, 2}, StretchPlan{7, 3}}) {
      SCOPED_TRACE("labels skip after row " + std::to_string(matrix.skipped_after) + ", " +
                   std::to_string(matrix.int_rows) + " INT rows, " +
                   std::to_string(plan.stretches) + " stretches");
      MatrixFile file(bytes);
      Bands bands(static_cast<std::size_t>(matrix.reflections));
      const StretchedRead read = read_matrix_in_stretches(
          file.scanner, file.line, file.block(matrix.reflections), bands, plan);
      if (read == StretchedRead::kAllRows) {
        EXPECT_EQ(entries_of(bands), entries_of(expected));
      } else {
        EXPECT_EQ(read, StretchedRead::kGaveWay);
        EXPECT_EQ(entries_of(bands), entries_of(Bands(bands.size())));
      }
    }
  }
}

// One thread more than the processors of the process, up to four, each with as many stretches
// of at most 16 MB; none for a small block or a single processor.
TEST(MatrixStretches, PlanAThreadMoreThanTheProcessorsUpToFourAndStretchesOfAtMost16MB) {
  constexpr std::int64_t kMB = std::int64_t{1} << 20;
  const unsigned processors = platform::usable_processor_count();
  const unsigned threads = processors < 2 ? 1 : std::min(processors + 1, 4u);
  const auto plan_of = [](std::int64_t bytes) {
    const StretchPlan plan = matrix_stretch_plan(bytes);
    return std::pair{plan.stretches, plan.threads};
  };
  EXPECT_EQ(plan_of(1000), std::pair(1u, 1u));
  EXPECT_EQ(plan_of(8 * kMB), std::pair(1u, 1u));
  if (threads > 1) {
    EXPECT_EQ(plan_of(8 * kMB + 1), std::pair(threads, threads));
    EXPECT_EQ(plan_of(16 * kMB * threads), std::pair(threads, threads));
    EXPECT_EQ(plan_of(16 * kMB * threads + 1), std::pair(2 * threads, threads));
    EXPECT_EQ(plan_of(1600 * kMB), std::pair((100 + threads - 1) / threads * threads, threads));
  }
#ifdef __linux__
  // Allowed one processor only, in a child of its own: the block row by row (one thread);
  // allowed two: three threads; allowed three: four.
  for (const int allowed_count : {1, 2, 3}) {
    if (static_cast<unsigned>(allowed_count) > platform::usable_processor_count()) continue;
    EXPECT_EXIT(
        {
          cpu_set_t allowed;
          sched_getaffinity(0, sizeof allowed, &allowed);
          cpu_set_t kept;
          CPU_ZERO(&kept);
          for (int cpu = 0, left = allowed_count; cpu < CPU_SETSIZE && left > 0; ++cpu) {
            if (CPU_ISSET(cpu, &allowed)) {
              CPU_SET(cpu, &kept);
              --left;
            }
          }
          sched_setaffinity(0, sizeof kept, &kept);
          std::exit(static_cast<int>(matrix_stretch_plan(std::int64_t{1} << 30).threads));
        },
        testing::ExitedWithCode(allowed_count == 1 ? 1 : allowed_count + 1), "");
  }
#endif
}

}  // namespace
}  // namespace hkl
