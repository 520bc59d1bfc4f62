// The naming pass driven over files in memory: which lines get names, what is copied, and
// which lines are warned about.

#include "naming_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "text_source.h"
#include "warning_texts.h"

namespace topas2brisal {
namespace {

using namespace std::string_literals;
using topas2brisal_test::another_list_warning;
using topas2brisal_test::header_warning;
using topas2brisal_test::stop_warning;
using topas_text_test::TextSource;

struct PassCase {
  const char* name;
  std::string input;
  std::string output;
  PassOutcome outcome;
  std::string warnings = "";  // what the pass tells about an input named "in.inp"
};

void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

// A file in memory that takes every byte, for the pass to write to.
class MemoryFile {
 public:
  MemoryFile() : file_(open_memstream(&bytes_, &size_)) {}
  ~MemoryFile() {
    std::fclose(file_);
    std::free(bytes_);
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  std::FILE* file() const { return file_; }
  std::string str() {
    std::fflush(file_);
    return {bytes_, size_};
  }

 private:
  char* bytes_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_;
};

// `count` reflection lines "<i> @ <i>.5" and the names they should get.
std::string reflection_lines(int count, bool named) {
  std::string lines;
  for (int i = 1; i <= count; ++i) {
    const std::string number = std::to_string(i);
    lines += "   " + number + (named ? " INT" + number : " @") + " " + number + ".5";
    lines += named ? "\r\n" : "\n";
  }
  return lines;
}

const std::string kLongText(1 << 20, 'x');

const PassCase kPassCases[] = {
    {"LfInput", "xdd a.xye\nload hkl_m_d_th2 I\n{\n 1 0 0 @ 10\n 1 1 0 @ 20\n}\nend\n",
     "xdd a.xye\r\nload hkl_m_d_th2 I\r\n{\r\n 1 0 0 INT1 10\r\n 1 1 0 INT2 20\r\n}\r\nend\r\n",
     PassOutcome::kCompleted},
    {"CrLfInput",
     "xdd a.xye\r\nload hkl_m_d_th2 I\r\n{\r\n 1 0 0 @ 10\r\n 1 1 0 @ 20\r\n}\r\nend\r\n",
     "xdd a.xye\r\nload hkl_m_d_th2 I\r\n{\r\n 1 0 0 INT1 10\r\n 1 1 0 INT2 20\r\n}\r\nend\r\n",
     PassOutcome::kCompleted},
    {"NoFinalLineFeedInTail", "load hkl_m_d_th2 I\n{\n@ 1\n}",
     "load hkl_m_d_th2 I\r\n{\r\nINT1 1\r\n}\r\n", PassOutcome::kCompleted},
    {"NoFinalLineFeedOnReflectionLine", "load hkl_m_d_th2 I\r\n{\r\n@ 1\r\n@ 2",
     "load hkl_m_d_th2 I\r\n{\r\nINT1 1\r\nINT2 2\r\n", PassOutcome::kCompleted},
    {"KeywordIsLastLine", "a @\nload hkl_m_d_th2 I\n", "a @\r\nload hkl_m_d_th2 I\r\n",
     PassOutcome::kCompleted},
    {"KeywordIsLastLineWithoutLineFeed", "a @\nload hkl_m_d_th2 I", "a @\r\nload hkl_m_d_th2 I\r\n",
     PassOutcome::kCompleted},
    {"InputEndsAfterHeaderLine", "load hkl_m_d_th2 I\n{\n", "load hkl_m_d_th2 I\r\n{\r\n",
     PassOutcome::kCompleted},
    {"KeywordWithTwoBlanksBeforeHkl", "load  hkl_m_d_th2 I\n{\n@ 1\n",
     "load  hkl_m_d_th2 I\r\n{\r\n@ 1\r\n", PassOutcome::kNoKeyword},
    {"KeywordWithTwoBlanksBeforeI", "load hkl_m_d_th2  I\n{\n@ 1\n",
     "load hkl_m_d_th2  I\r\n{\r\n@ 1\r\n", PassOutcome::kNoKeyword},
    {"KeywordInCapitals", "LOAD HKL_M_D_TH2 I\n{\n@ 1\n", "LOAD HKL_M_D_TH2 I\r\n{\r\n@ 1\r\n",
     PassOutcome::kNoKeyword},
    {"KeywordWithSmallI", "load hkl_m_d_th2 i\n{\n@ 1\n", "load hkl_m_d_th2 i\r\n{\r\n@ 1\r\n",
     PassOutcome::kNoKeyword},
    {"KeywordSplitOverTwoLines", "load hkl_m_d_th2\nI\n{\n@ 1\n",
     "load hkl_m_d_th2\r\nI\r\n{\r\n@ 1\r\n", PassOutcome::kNoKeyword},
    {"KeywordIndentedWithTrailingBlank", "\t\t\tload hkl_m_d_th2 I \n{\n@ 1\n",
     "\t\t\tload hkl_m_d_th2 I \r\n{\r\nINT1 1\r\n", PassOutcome::kCompleted},
    {"KeywordWithTextAroundIt", "x load hkl_m_d_th2 Is {\n1 @ 5\n2 @ 6\n",
     "x load hkl_m_d_th2 Is {\r\n1 @ 5\r\n2 INT1 6\r\n", PassOutcome::kCompleted,
     header_warning(2)},
    // Inputs keep old keywords in comments: the block opens at the keyword outside one.
    {"KeywordInACommentIsPassedOver",
     "' load hkl_m_d_th2 I\n'{\n'@ 1\nload hkl_m_d_th2 I ' the list\n{\n@ 2\n}\n",
     "' load hkl_m_d_th2 I\r\n'{\r\n'@ 1\r\nload hkl_m_d_th2 I ' the list\r\n{\r\nINT1 2\r\n}\r\n",
     PassOutcome::kCompleted},
    {"ApostropheInDoubleQuotesStartsNoComment",
     "phase_name \"d'Ans\" load hkl_m_d_th2 I\n{\n@ 1\n",
     "phase_name \"d'Ans\" load hkl_m_d_th2 I\r\n{\r\nINT1 1\r\n", PassOutcome::kCompleted},
    {"OnlyKeywordsInComments", "'load hkl_m_d_th2 I\n{\n@ 1\n",
     "'load hkl_m_d_th2 I\r\n{\r\n@ 1\r\n", PassOutcome::kNoKeyword},
    // An hkl_Is phase without a list: TOPAS generates the list in its output of a first run.
    {"PhaseWithoutAList", "xdd a.xye\n\thkl_Is\n\t\tspace_group P1\n",
     "xdd a.xye\r\n\thkl_Is\r\n\t\tspace_group P1\r\n", PassOutcome::kNoListYet},
    {"PhaseKeywordInACommentOnly", "xdd a.xye\n\t'hkl_Is\n\tstr\n",
     "xdd a.xye\r\n\t'hkl_Is\r\n\tstr\r\n", PassOutcome::kNoKeyword},
    {"HeaderLineKeepsItsMark", "load hkl_m_d_th2 I\n{ @\n@ 1\n",
     "load hkl_m_d_th2 I\r\n{ @\r\nINT1 1\r\n", PassOutcome::kCompleted, header_warning(2)},
    {"MarksBeforeTheKeywordStay", "bkg @ 1 2\nZero_Error(@, 0)\nload hkl_m_d_th2 I\n{\n@ 1\n",
     "bkg @ 1 2\r\nZero_Error(@, 0)\r\nload hkl_m_d_th2 I\r\n{\r\nINT1 1\r\n",
     PassOutcome::kCompleted},
    {"EmptyLineAfterHeaderEndsNaming", "load hkl_m_d_th2 I\n{\n\n@ 1\n@ 2\n",
     "load hkl_m_d_th2 I\r\n{\r\n\r\n@ 1\r\n@ 2\r\n", PassOutcome::kCompleted, stop_warning(3, 0)},
    // The header line is a lone "{" after any blanks and tabs, whatever follows it.
    {"HeaderBraceAfterBlanksAndTabs", "load hkl_m_d_th2 I\n \t { ' list\n@ 1\n}\n",
     "load hkl_m_d_th2 I\r\n \t { ' list\r\nINT1 1\r\n}\r\n", PassOutcome::kCompleted},
    {"EmptyHeaderLine", "load hkl_m_d_th2 I\n\n@ 1\n}\n",
     "load hkl_m_d_th2 I\r\n\r\nINT1 1\r\n}\r\n", PassOutcome::kCompleted, header_warning(2)},
    // Only a named line closes the list; a "}" anywhere on the line where naming stops does too.
    {"BraceOnAnEarlierNamedLine", "load hkl_m_d_th2 I\n{\n@ 1 }\n@ 2\nend\n",
     "load hkl_m_d_th2 I\r\n{\r\nINT1 1 }\r\nINT2 2\r\nend\r\n", PassOutcome::kCompleted},
    {"BraceInsideTheStopLine", "load hkl_m_d_th2 I\n{\n@ 1\n 1 } '\n",
     "load hkl_m_d_th2 I\r\n{\r\nINT1 1\r\n 1 } '\r\n", PassOutcome::kCompleted},
    {"HeaderLineDoesNotCloseTheList", "load hkl_m_d_th2 I\n{ }\n@ 1\nend\n",
     "load hkl_m_d_th2 I\r\n{ }\r\nINT1 1\r\nend\r\n", PassOutcome::kCompleted,
     stop_warning(4, 1)},
    {"SecondMarkOnALineStays", "load hkl_m_d_th2 I\n{\n1 @ 5\n2 @ @ 6\n3 @@\n",
     "load hkl_m_d_th2 I\r\n{\r\n1 INT1 5\r\n2 INT2 @ 6\r\n3 INT3@\r\n", PassOutcome::kCompleted},
    {"MarksAfterNamingPhaseStay",
     "load hkl_m_d_th2 I\n{\n@ 1\n}\n@ 2\nload hkl_m_d_th2 I\n{\n@ 3\n",
     "load hkl_m_d_th2 I\r\n{\r\nINT1 1\r\n}\r\n@ 2\r\nload hkl_m_d_th2 I\r\n{\r\n@ 3\r\n",
     PassOutcome::kCompleted, another_list_warning(6)},
    // Every further list is told, in whatever phase of the pass it stands, after the warning
    // of the naming that the same line draws; one in a comment is not.
    {"FurtherListsInEveryPhase",
     "load hkl_m_d_th2 I\nload hkl_m_d_th2 I\n@ 1\nload hkl_m_d_th2 I\n' load hkl_m_d_th2 I\n"
     "load hkl_m_d_th2 I\n",
     "load hkl_m_d_th2 I\r\nload hkl_m_d_th2 I\r\nINT1 1\r\nload hkl_m_d_th2 I\r\n"
     "' load hkl_m_d_th2 I\r\nload hkl_m_d_th2 I\r\n",
     PassOutcome::kCompleted,
     header_warning(2) + another_list_warning(2) + stop_warning(4, 1) + another_list_warning(4) +
         another_list_warning(6)},
    // A further list on a line that is named: the name is given as ever.
    {"FurtherListOnANamedLine", "load hkl_m_d_th2 I\n{\n@ 1 load hkl_m_d_th2 I\n}\n",
     "load hkl_m_d_th2 I\r\n{\r\nINT1 1 load hkl_m_d_th2 I\r\n}\r\n", PassOutcome::kCompleted,
     another_list_warning(3)},
    {"MarkIsTheWholeLine", "load hkl_m_d_th2 I\n{\n@\n@\n",
     "load hkl_m_d_th2 I\r\n{\r\nINT1\r\nINT2\r\n", PassOutcome::kCompleted},
    {"TwelveNamesWithoutGaps", "load hkl_m_d_th2 I\n{\n" + reflection_lines(12, false) + "}\n",
     "load hkl_m_d_th2 I\r\n{\r\n" + reflection_lines(12, true) + "}\r\n", PassOutcome::kCompleted},
    {"NoKeywordCopiesEverything", "a @\n\nb\r\nc", "a @\r\n\r\nb\r\nc\r\n",
     PassOutcome::kNoKeyword},
    {"EmptyInput", "", "", PassOutcome::kNoKeyword},
    {"OnlyAnEmptyLine", "\n", "\r\n", PassOutcome::kNoKeyword},
    {"OnlyOneCarriageReturnBelongsToTheLineEnd", "a\r\r\nb\rc\nload hkl_m_d_th2 I\r\n{\r\n@\r\r\n",
     "a\r\r\nb\rc\r\nload hkl_m_d_th2 I\r\n{\r\nINT1\r\r\n", PassOutcome::kCompleted},
    {"CarriageReturnAtEndOfFileIsKept", "load hkl_m_d_th2 I\n{\n@\r",
     "load hkl_m_d_th2 I\r\n{\r\nINT1\r\r\n", PassOutcome::kCompleted},
    {"NulBytesAreOrdinaryCharacters", "a\0b\nload hkl_m_d_th2 I\n{\n\0@\0\n"s,
     "a\0b\r\nload hkl_m_d_th2 I\r\n{\r\n\0INT1\0\r\n"s, PassOutcome::kCompleted},
    {"LongLinesAreHeldWhole", "load hkl_m_d_th2 I\n{\n" + kLongText + "@" + kLongText + "\n",
     "load hkl_m_d_th2 I\r\n{\r\n" + kLongText + "INT1" + kLongText + "\r\n",
     PassOutcome::kCompleted},
};

class NamingPassTest : public testing::TestWithParam<PassCase> {};

TEST_P(NamingPassTest, WritesTheExpectedCopy) {
  const PassCase& c = GetParam();
  TextSource in{c.input};
  MemoryFile out;
  MemoryFile warnings;
  EXPECT_EQ(run_naming_pass(in.source(), out.file(), warnings.file(), "in.inp"), c.outcome);
  EXPECT_EQ(out.str(), c.output);
  EXPECT_EQ(warnings.str(), c.warnings);
}

INSTANTIATE_TEST_SUITE_P(Topas2brisal, NamingPassTest, testing::ValuesIn(kPassCases),
                         [](const testing::TestParamInfo<PassCase>& info) {
                           return std::string(info.param.name);
                         });

// An output that takes `capacity` bytes and then refuses every byte, like a full disk, or with
// `takes_again` only the write that crosses the capacity, like a disk that has room again; it
// records how much it held each time it was flushed. The stream holds what is written until a
// flush or until its buffer of 64 KiB is full, so that each write to the sink is one of those.
class LimitedSink {
 public:
  explicit LimitedSink(std::size_t capacity, bool takes_again = false)
      : capacity_(capacity),
        takes_again_(takes_again),
        file_(fopencookie(this, "wb", {nullptr, take, nullptr, nullptr})) {
    std::setvbuf(file_, nullptr, _IOFBF, std::size_t{1} << 16);
  }
  ~LimitedSink() { std::fclose(file_); }
  LimitedSink(const LimitedSink&) = delete;
  LimitedSink& operator=(const LimitedSink&) = delete;
  std::FILE* file() const { return file_; }
  const std::string& held() const { return held_; }
  const std::vector<std::size_t>& flushed_sizes() const { return flushed_sizes_; }

 private:
  // What fits; a count short of `count` is a failed write.
  static ssize_t take(void* cookie, const char* bytes, std::size_t count) {
    LimitedSink& sink = *static_cast<LimitedSink*>(cookie);
    const std::size_t taken = sink.refused_ && sink.takes_again_
                                  ? count
                                  : std::min(count, sink.capacity_ - sink.held_.size());
    if (taken < count) sink.refused_ = true;
    sink.held_.append(bytes, taken);
    sink.flushed_sizes_.push_back(sink.held_.size());
    return static_cast<ssize_t>(taken);
  }

  std::size_t capacity_;
  bool takes_again_;
  bool refused_ = false;
  std::string held_;
  std::vector<std::size_t> flushed_sizes_;
  std::FILE* file_;
};

constexpr std::size_t kUnlimited = std::string::npos;

TEST(Topas2brisalNamingPassOutput, FlushesEveryLineAsItsLineEndIsWritten) {
  TextSource in{"a\nload hkl_m_d_th2 I\n{\n@\n"};
  LimitedSink sink(kUnlimited);
  MemoryFile warnings;
  EXPECT_EQ(run_naming_pass(in.source(), sink.file(), warnings.file(), "in.inp"),
            PassOutcome::kCompleted);
  EXPECT_EQ(sink.held(), "a\r\nload hkl_m_d_th2 I\r\n{\r\nINT1\r\n");
  EXPECT_EQ(sink.flushed_sizes(), (std::vector<std::size_t>{3, 23, 26, 32}));
}

struct WriteFailureCase {
  const char* name;
  std::string input;
  std::size_t capacity;
  std::string held;  // what reached the output before the failure
  bool takes_again = false;
};

// The failure wins over every other outcome, the last line and the missing keyword included;
// a line that did not reach the output is not warned about.
const WriteFailureCase kWriteFailureCases[] = {
    {"NothingFits", "load hkl_m_d_th2 I\n{\n@\n", 0, ""},
    {"HeaderLineToWarnAboutDoesNotFit", "load hkl_m_d_th2 I {\n@\n", 22,
     "load hkl_m_d_th2 I {\r\n"},
    {"LastLineEndDoesNotFit", "load hkl_m_d_th2 I\n{\n@\n", 28,
     "load hkl_m_d_th2 I\r\n{\r\nINT1\r"},
    {"FailsBeforeTheMissingKeyword", "a\nb\n", 3, "a\r\n"},
    {"FurtherListLineDoesNotFit", "load hkl_m_d_th2 I\n{\n@\n}\nload hkl_m_d_th2 I\n", 36,
     "load hkl_m_d_th2 I\r\n{\r\nINT1\r\n}\r\nload"},
    // Nothing after the refused write reaches the copy, the rest of its line included.
    {"WriteRefusedOnceInsideALongLine", "load hkl_m_d_th2 I\n{\n" + kLongText + "@ 1\n", 40,
     "load hkl_m_d_th2 I\r\n{\r\n" + kLongText.substr(0, 17), true},
};

TEST(Topas2brisalNamingPassOutput, ReportsAFailedWriteAndStops) {
  for (const WriteFailureCase& c : kWriteFailureCases) {
    SCOPED_TRACE(c.name);
    TextSource in{c.input};
    LimitedSink sink(c.capacity, c.takes_again);
    MemoryFile warnings;
    EXPECT_EQ(run_naming_pass(in.source(), sink.file(), warnings.file(), "in.inp"),
              PassOutcome::kWriteFailed);
    EXPECT_EQ(sink.held(), c.held);
    EXPECT_EQ(warnings.str(), "");
  }
}

struct ReadFailureCase {
  // What the input delivers before it fails, after a first line that fills the rest of the
  // reader's first read, so that the read that fails comes after its lines.
  std::string_view after_first_line;
  std::string_view written_after_first_line;
  std::string warnings;  // given before the failure
};

const ReadFailureCase kReadFailureCases[] = {
    {"\nload hkl_m_d_th2 I\n{\n@\n", "\r\nload hkl_m_d_th2 I\r\n{\r\nINT1\r\n", ""},
    {"\nload hkl_m_d_th2 I {\n@\n", "\r\nload hkl_m_d_th2 I {\r\n@\r\n", header_warning(3)},
};

// A failed read is never taken for the end of the input, whatever phase the pass is in: the
// lines read before it are copied, and none after it.
TEST(Topas2brisalNamingPassInput, ReportsAReadFailureAfterCopyingTheLinesBeforeIt) {
  for (const ReadFailureCase& c : kReadFailureCases) {
    SCOPED_TRACE(c.after_first_line);
    const std::string first_line(topas_text::kReadChunk - c.after_first_line.size(), 'a');
    TextSource in{first_line + std::string(c.after_first_line), true};
    MemoryFile out;
    MemoryFile warnings;
    EXPECT_EQ(run_naming_pass(in.source(), out.file(), warnings.file(), "in.inp"),
              PassOutcome::kReadFailed);
    EXPECT_EQ(out.str(), first_line + std::string(c.written_after_first_line));
    EXPECT_EQ(warnings.str(), c.warnings);
  }
  TextSource unreadable{"", true};
  MemoryFile out;
  MemoryFile warnings;
  EXPECT_EQ(run_naming_pass(unreadable.source(), out.file(), warnings.file(), "in.inp"),
            PassOutcome::kReadFailed);
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace topas2brisal
