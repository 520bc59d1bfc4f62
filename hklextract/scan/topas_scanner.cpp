/*
 * Serves the TOPAS output file line by line from one open stream and decides what kind of line
 * each one is. A successful open comes first: the file's state, label and stretch readers all go
 * through the SourceFile it stores. From then on find_line pulls lines through one of the line
 * tests, which look at the given line alone and keep no state. The value readers then take the
 * number off a line so found.
 */
#include "topas_scanner.h"

#include <algorithm>

#include "io/file_access.h"
#include "io/unit_being_read.h"
#include "topas_text/intensity_name.h"
#include "topas_text/topas_comment.h"

namespace hkl {
namespace {

std::int64_t read_file_at(void* stream, std::int64_t offset, char* bytes, std::size_t count) {
  return platform::read_at(static_cast<std::FILE*>(stream), offset, bytes, count);
}

// [sign] digits [. digits], at least one digit, then optionally e or E, [sign] and digits.
bool is_decimal_number(std::string_view text) {
  // The lambdas consume `text` itself, a local view, so what is left of it is always the unread
  // part; skip takes one character at most.
  const auto skip = [&text](std::string_view characters) {
    const bool found = !text.empty() && characters.find(text.front()) != std::string_view::npos;
    if (found) text.remove_prefix(1);
    return found;
  };
  const auto skip_digits = [&text] {
    const std::size_t digits = read_digit_run(text).length;
    text.remove_prefix(digits);
    return digits;
  };
  skip("+-");
  std::size_t mantissa_digits = skip_digits();
  if (skip(".")) mantissa_digits += skip_digits();
  // "5." and ".5" pass, a lone "." does not.
  if (mantissa_digits == 0) return false;
  if (skip("eE")) {
    skip("+-");
    if (skip_digits() == 0) return false;
  }
  return text.empty();
}

}  // namespace

SourceFile::~SourceFile() {
  if (stream != nullptr) std::fclose(stream);
}

// The new file is built aside and moved into file_ last, so a failed open leaves the earlier file
// and its reader in place.
std::optional<IoFailure> TopasScanner::open(std::string_view name_as_typed) {
  auto file = std::make_unique<SourceFile>();
  auto failure = open_input_file(name_as_typed, kTopasFileChannel, file->stream);
  if (failure) return failure;
  file->label = full_path_label(name_as_typed);
  file->state_known = platform::file_state(file->stream, file->at_opening);
  note_unit_being_read(kTopasFileChannel, file->label);
  static_cast<LineReader&>(*this) = LineReader({read_file_at, file->stream});
  file_ = std::move(file);
  return std::nullopt;
}

// The reader borrows the stream and must end before the scanner does. Its line numbers count from
// the offset, not from the start of the file.
topas_text::LineReader TopasScanner::reader_at(std::int64_t offset) const {
  topas_text::LineReader reader({read_file_at, file_->stream});
  reader.keep_lines_to_their_room(true);
  reader.resume_at(offset, 0);
  return reader;
}

// A state that cannot be asked now counts as unchanged too.
bool TopasScanner::changed_since_opening() const {
  platform::FileState now;
  return file_->state_known && platform::file_state(file_->stream, now) && now != file_->at_opening;
}

platform::NameTarget TopasScanner::target() const { return target_of(file_->stream); }

// The search starts after the current line, which is not tested again.
bool find_line(TopasScanner& scanner, LineRecord& line, bool (*test)(const LineRecord&)) {
  while (scanner.next_line(line)) {
    if (test(line)) return true;
  }
  return false;
}

bool is_gof_line(const LineRecord& line) {
  return line.view().starts_with(kGofKeyword);
}

bool has_reflection_list_keyword(const LineRecord& line) {
  return topas_text::holds_outside_comment(line.view(), kReflectionListKeyword);
}

bool has_matrix_keyword(const LineRecord& line) {
  return topas_text::holds_outside_comment(line.view(), kMatrixKeyword);
}

bool has_pawley_phase_keyword(const LineRecord& line) {
  return topas_text::holds_outside_comment(line.view(), kPawleyPhaseKeyword);
}

bool read_gof_value(const LineRecord& line, double& value, FieldError& error) {
  // For "gof 1.25" the gap starts at 4 and p is 5, a field of four characters.
  Position p = skip_blanks(line, skip_to_blank(line, 1));
  // Without a value after the keyword, the whole line is read, and the keyword is no number.
  if (p > line.length) p = 1;
  value = 0.0;  // what a null value gives
  return read_real_field(line, p, line.length - p + 1, value, error);
}

bool is_intensity_line(const LineRecord& line) {
  return find_substring(line, topas_text::kIntensityNamePrefix) != 0;
}

bool is_intensity_row(const LineRecord& line) {
  std::string_view text = line.view();
  // A line of blanks gives npos, which min turns into the whole length.
  text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
  if (!text.starts_with(topas_text::kIntensityNamePrefix)) return false;
  text.remove_prefix(topas_text::kIntensityNamePrefix.size());
  const std::size_t digits = read_digit_run(text).length;
  return digits > 0 && digits < text.size() && is_blank_or_tab(text[digits]);
}

// The result points into `line`. In "gof = 1 gof 2.5" the first value, "=", is no number, so the
// search goes on and gives "2.5".
std::string_view displaced_gof_value(std::string_view line) {
  // Where the comment starts is looked for only once a gof stands on the line.
  std::size_t code_end = std::string_view::npos;
  for (std::size_t at = line.find(kGofKeyword); at != std::string_view::npos;
       at = line.find(kGofKeyword, at + 1)) {
    if (code_end == std::string_view::npos) code_end = topas_text::text_before_comment(line).size();
    if (at >= code_end) break;
    const std::size_t after = at + kGofKeyword.size();
    const bool gaps_around = (at == 0 || is_blank_or_tab(line[at - 1])) && after < line.size() &&
                             is_blank_or_tab(line[after]);
    if (!gaps_around) continue;
    // With only blanks after the keyword this is the line's end, and the value comes out empty and
    // is refused.
    const std::size_t value_start = std::min(line.find_first_not_of(" \t", after), line.size());
    const std::string_view value =
        line.substr(value_start, line.find_first_of(" \t", value_start) - value_start);
    if (is_decimal_number(value)) return value;
  }
  return {};
}

}  // namespace hkl
