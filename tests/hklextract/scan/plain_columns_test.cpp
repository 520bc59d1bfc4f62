#include "scan/fast/plain_columns.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "four_character_fields.h"
#include "scan/field_reader.h"

namespace hkl {
namespace {

using Values = std::vector<std::int32_t>;

// What a run of fields must give: a field is read when the one-field fast path takes it, which
// field_rules_test proves equal to the full rules, and then to the full rules' value.
struct Expected {
  bool plain;
  std::int32_t value;
};

Expected expected_of(std::string_view field) {
  std::int32_t ignored = 0;
  return {read_plain_integer(field, ignored), convert_integer_field(field).value};
}

// Every path of the build that the processor runs: each is tested, whichever a run reads with.
using PlainBlockReader = bool (*)(const char* fields, std::int32_t* out);
using PlainColumnReader = std::size_t (*)(const char* text, std::size_t count, std::int32_t* out);
struct Path {
  std::string_view name;
  PlainBlockReader block;
  PlainColumnReader columns;
};

std::vector<Path> paths_here() {
  std::vector<Path> paths{{"portable", read_block_portable, read_columns_portable}};
#if HKL_COLUMNS_SSE2
  paths.push_back({"sse2", read_block_sse2, read_columns_sse2});
#endif
#if HKL_COLUMNS_AVX2
  if (processor_has_avx2()) paths.push_back({"avx2", read_block_avx2, read_columns_avx2});
#endif
  return paths;
}

// The plain fields of the exhaustive set, as neighbours for the field under test.
struct PlainField {
  std::string text;
  std::int32_t value;
};

std::vector<PlainField> plain_fields() {
  std::vector<PlainField> plain;
  for (const std::string& field : scan_test::four_character_fields()) {
    const Expected e = expected_of(field);
    if (e.plain) plain.push_back({field, e.value});
  }
  return plain;
}

constexpr std::int32_t kUntouched = -777777;

// A run of fields read by one path: the count it gives, and out[] one entry past the run, to
// show that nothing past the run is written. The bytes sit in a block of exactly their size,
// so that AddressSanitizer sees any read past the run.
struct Outcome {
  std::size_t read;
  Values out;
};

Outcome read_run(PlainColumnReader reader, const std::string& fields) {
  const std::size_t count = fields.size() / 4;
  const std::vector<char> bytes(fields.begin(), fields.end());
  Values out(count + 1, kUntouched);
  const std::size_t read = reader(bytes.data(), count, out.data());
  return {read, out};
}

// Every field of the exhaustive set and every field with any byte in one position, in every
// lane of a block (and so in every lane of each path's vectors), between plain neighbours: the
// block is taken exactly when the field is plain, each value then as the full rules give it,
// and nothing is stored otherwise. The neighbours step through all plain fields, so that a
// carry or a shift that crossed from one lane or one field into the next would show. A lane is
// computed from its own bytes only and a block is taken when all its lanes are, so this covers
// every block with at most one field that is not plain. (A block refused in error would not
// change what a run reads, only how fast: the block readers are tested on their own.)
TEST(PlainColumns, EveryPathTakesABlockExactlyWhenTheFullRulesReadEveryFieldPlain) {
  const std::vector<PlainField> plain = plain_fields();
  ASSERT_FALSE(plain.empty());
  std::vector<std::string> tested = scan_test::four_character_fields();
  for (std::string& field : scan_test::fields_with_any_byte()) tested.push_back(std::move(field));

  for (const Path& path : paths_here()) {
    SCOPED_TRACE(path.name);
    const PlainBlockReader reader = path.block;
    ASSERT_NE(reader, nullptr);
    std::size_t next_neighbour = 0;
    for (const std::string& field : tested) {
      const Expected e = expected_of(field);
      for (std::size_t lane = 0; lane < kPlainBlockFields; ++lane) {
        std::vector<char> block;
        Values expected(kPlainBlockFields + 1, kUntouched);
        for (std::size_t i = 0; i < kPlainBlockFields; ++i) {
          const PlainField& neighbour = plain[next_neighbour++ % plain.size()];
          const std::string& text = i == lane ? field : neighbour.text;
          block.insert(block.end(), text.begin(), text.end());
          if (e.plain) expected[i] = i == lane ? e.value : neighbour.value;
        }
        Values out(kPlainBlockFields + 1, kUntouched);
        const bool taken = reader(block.data(), out.data());
        ASSERT_EQ(taken, e.plain) << "field \"" << field << "\" in lane " << lane;
        ASSERT_EQ(out, expected) << "field \"" << field << "\" in lane " << lane;
      }
    }
  }
}

// Runs of every length up to three blocks and one field, each stopped by a field that is not
// plain at every position, or by none: whole blocks, the tail after them (which the vector
// paths read as a block that ends with the run), runs shorter than a block, and the fields one
// by one after a block that is not plain.
TEST(PlainColumns, EveryPathReadsRunsOfEveryLengthToTheFirstFieldThatIsNotPlain) {
  const std::string_view plain_texts[] = {"   0", "  -3", " 100", "-100", "9999", "  -0", "  12"};
  const std::int32_t plain_values[] = {0, -3, 100, -100, 9999, 0, 12};
  // A null field, a sign the fast path leaves to the full rules, a blank inside the digits, a
  // line end and a lone "-".
  const std::string_view stoppers[] = {"    ", "  +3", " 1 2", "\r\n  ", "   -"};
  const std::size_t longest = 3 * kPlainBlockFields + 1;

  for (const Path& path : paths_here()) {
    SCOPED_TRACE(path.name);
    const PlainColumnReader reader = path.columns;
    for (std::size_t count = 0; count <= longest; ++count) {
      for (std::size_t stop = 0; stop <= count; ++stop) {
        for (const std::string_view stopper : stoppers) {
          std::string fields;
          Values expected(count + 1, kUntouched);
          for (std::size_t i = 0; i < count; ++i) {
            const std::size_t k = (i * 5 + count) % std::size(plain_texts);
            fields += i == stop ? stopper : plain_texts[k];
            if (i < stop) expected[i] = plain_values[k];
          }
          const Outcome got = read_run(reader, fields);
          ASSERT_EQ(got.read, stop) << count << " fields, \"" << stopper << "\" at " << stop;
          ASSERT_EQ(got.out, expected) << count << " fields, \"" << stopper << "\" at " << stop;
        }
      }
    }
  }
}

// A run reads through the widest path that the processor runs: a build that lost a path, or a
// check of the processor that no longer finds it, fails here.
TEST(PlainColumns, EveryRunReadsThroughTheWidestPathTheProcessorRuns) {
#if defined(__x86_64__) || defined(_M_X64)
  EXPECT_EQ(HKL_COLUMNS_SSE2, 1);
#endif
#if defined(__x86_64__) && defined(__GNUC__)
  EXPECT_EQ(HKL_COLUMNS_AVX2, 1);
#endif
#if HKL_COLUMNS_AVX2
  EXPECT_EQ(column_path_in_use(), processor_has_avx2() ? "avx2" : "sse2");
#if defined(__linux__)
  // The system's own view of the processor, so that a check that always said no would fail.
  if (std::ifstream cpuinfo("/proc/cpuinfo"); cpuinfo) {
    const std::string text((std::istreambuf_iterator<char>(cpuinfo)), {});
    EXPECT_EQ(processor_has_avx2(), text.find(" avx2") != std::string::npos);
  }
#endif
#elif HKL_COLUMNS_SSE2
  EXPECT_EQ(column_path_in_use(), "sse2");
#else
  EXPECT_EQ(column_path_in_use(), "portable");
#endif
  // The run reader stops where its path stops.
  const std::string fields = "   1  -2 333-4449999   x  12";
  Values out(7, kUntouched);
  EXPECT_EQ(read_plain_columns(fields.data(), 7, out.data()), 5u);
  EXPECT_EQ(out, (Values{1, -2, 333, -444, 9999, kUntouched, kUntouched}));
}

}  // namespace
}  // namespace hkl
