#pragma once
// The TOPAS output file read one pass at a time from the run's one opening, and the tests of the
// lines that the passes look for.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "field_reader.h"
#include "io/io_error.h"
#include "platform/files.h"

namespace hkl {

// The one opening of the TOPAS output file, closed when the last scanner of it goes.
struct SourceFile {
  std::FILE* stream = nullptr;
  std::string label;  // the full path
  platform::FileState at_opening;
  bool state_known = false;  // a file whose state the system cannot tell counts as unchanged

  SourceFile() = default;
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;
  ~SourceFile();
};

// The shared line reader over the file's bytes, read at offsets (platform::read_at), so that the
// readers of the matrix stretches read one opening at once.
class TopasScanner : public topas_text::LineReader {
 public:
  // Opens the file named as typed (blanks around it ignored) and notes its state.
  [[nodiscard]] std::optional<IoFailure> open(std::string_view name_as_typed);
  void start_pass() { resume_at(0, 0); }
  // A scanner of the same opening from `offset`, keeping its lines to their room: a reader of one
  // matrix stretch on a thread of its own.
  TopasScanner reader_at(std::int64_t offset) const;

  std::int64_t size_at_opening() const { return file_->at_opening.size; }
  // Size, modification or status-change time, asked of the open file, differ from those at the
  // opening. The status-change time moves with a new name or new rights too: a write, on the
  // safe side.
  bool changed_since_opening() const;
  // The identity of the open file now, when it is on disk (platform::disk_file_identity).
  std::optional<platform::FileIdentity> identity() const;
  std::string_view label() const { return file_->label; }
  // The report of a failed read (39, channel 10).
  IoFailure read_failure() const;

 private:
  std::shared_ptr<const SourceFile> file_;
};

// Reads lines until one passes the test, left as the current line; false at the end.
bool find_line(TopasScanner& scanner, LineRecord& line, bool (*test)(const LineRecord&));

// How a pass over the file ended. kNoIntensityName: the list keyword but no line with an INT name
// after it. kReadFailed and kFileChanged: what the file, asked at the end, says of any end.
enum class PassEnd {
  kComplete, kKeywordMissing, kEndOfFile, kNoIntensityName, kFieldError, kReadFailed, kFileChanged
};

// The keywords that passes 1, 2 and 3 look for.
inline constexpr std::string_view kGofKeyword = "gof";
inline constexpr std::string_view kReflectionListKeyword = "hkl_m_d_th2";
inline constexpr std::string_view kMatrixKeyword = "C_matrix_normalized";
// A Pawley phase tells a TOPAS input that has no reflection list yet.
inline constexpr std::string_view kPawleyPhaseKeyword = "hkl_Is";

bool is_gof_line(const LineRecord& line);  // the line begins with the keyword

// The keyword stands on the line before any comment.
bool has_reflection_list_keyword(const LineRecord& line);
bool has_matrix_keyword(const LineRecord& line);
bool has_pawley_phase_keyword(const LineRecord& line);

// The value after the keyword and its gap; false, with `error`, when the field holds none.
bool read_gof_value(const LineRecord& line, double& value, FieldError& error);

// The goodness of fit where TOPAS writes it, after other text on its fit statistics line, where
// pass 1 does not take it, found to tell the user where it is: the value of the first "gof"
// outside a comment with the line's start or a gap before it and a gap after it, then a decimal
// number up to the next gap or the line's end; empty when none.
std::string_view displaced_gof_value(std::string_view line);

// The line holds the intensity name prefix: a line of the reflection list.
bool is_intensity_line(const LineRecord& line);

// After blanks and tabs, the prefix, digits and a blank or a tab: an INT row of the matrix,
// unlike a row of height_INT or ZEROPOINT.
bool is_intensity_row(const LineRecord& line);

}  // namespace hkl
