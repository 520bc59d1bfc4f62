#pragma once
// The TOPAS output file read a pass at a time from the run's one opening, and the line tests.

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

// The one opening of the TOPAS output file, closed with its scanner: the stretch readers end first.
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

// The shared line reader over the file read at offsets, as the stretch readers read it too.
class TopasScanner : public topas_text::LineReader {
 public:
  // Opens the file named as typed (blanks around it ignored) and notes its state.
  [[nodiscard]] std::optional<IoFailure> open(std::string_view name_as_typed);
  void start_pass() { resume_at(0, 0); }
  // A reader of one matrix stretch on its own thread: the same opening, lines kept to their room.
  topas_text::LineReader reader_at(std::int64_t offset) const;

  std::int64_t size_at_opening() const { return file_->at_opening.size; }
  // Size, modification or status-change time differ from the opening's, asked of the open file;
  // the last moves with a new name or new rights too: a write, on the safe side.
  bool changed_since_opening() const;
  platform::NameTarget target() const;
  std::string_view label() const { return file_->label; }

 private:
  std::unique_ptr<const SourceFile> file_;
};

// Reads lines until one passes the test, left as the current line; false at the end.
bool find_line(TopasScanner& scanner, LineRecord& line, bool (*test)(const LineRecord&));

// kNoIntensityName: the list keyword without an INT line after it. kReadFailed, kFileChanged:
// what the file, asked at the end, says of any end.
enum class PassOutcome {
  kComplete, kKeywordMissing, kEndOfFile, kNoIntensityName, kFieldError, kReadFailed, kFileChanged
};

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

// The first "gof" outside a comment after the line's start or a gap, then a gap and a decimal
// number up to a gap or the end, which pass 1 passes over: found to tell the user; empty if none.
std::string_view displaced_gof_value(std::string_view line);

// The line holds the intensity name prefix: a line of the reflection list.
bool is_intensity_line(const LineRecord& line);

// After blanks and tabs, the prefix, digits and a gap: unlike a row of height_INT or ZEROPOINT.
bool is_intensity_row(const LineRecord& line);

}  // namespace hkl
