#include "naming_pass.h"

#include <cstdint>
#include <string>

#include "platform/console.h"
#include "topas_text/intensity_name.h"
#include "topas_text/line_end.h"
#include "topas_text/topas_comment.h"

namespace topas2brisal {
namespace {

using topas_text::holds_outside_comment;
using topas_text::kLineEnd;

enum class State { kSearching, kHeaderLine, kNaming, kTailCopy };

// Opens the reflection block: matched exactly, anywhere in a line before its comment.
constexpr std::string_view kReflectionBlockKeyword = "load hkl_m_d_th2 I";
// The character that marks an unnamed refinable value in TOPAS input.
constexpr char kUnnamedMark = '@';

// TOPAS reads the reflection list from the "{" to the "}"; the pass names the lines after the
// header line up to the first line without "@". Where the two disagree, TOPAS refines
// intensities that have no name, and the user is warned.
constexpr char kListOpen = '{';
constexpr char kListClose = '}';

// The keyword of a phase whose reflection list TOPAS generates in its output file.
constexpr std::string_view kGeneratedListPhase = "hkl_Is";

// A header line that is just the opening "{": nothing on it would have been named.
bool opens_the_list_alone(std::string_view line) {
  const auto first = line.find_first_not_of(" \t");
  return first != std::string_view::npos && line[first] == kListOpen &&
         line.find(kUnnamedMark) == std::string_view::npos;
}

std::string header_warning(std::int64_t line_number, std::string_view in_name) {
  return "Warning: line " + std::to_string(line_number) + " of " + std::string(in_name) +
         " after the hkl_m_d_th2 keyword is copied without naming; put \"{\" on a line of its "
         "own there." + std::string(kLineEnd);
}

std::string early_stop_warning(std::int64_t line_number, std::string_view in_name,
                               std::int64_t names_given) {
  return "Warning: the naming stopped at line " + std::to_string(line_number) + " of " +
         std::string(in_name) +
         ", which has no \"@\" and does not close the list with \"}\"; intensities named: " +
         std::to_string(names_given) + "." + std::string(kLineEnd);
}

// A second phase keeps its "@", and hklextract would extract the first phase alone.
std::string another_list_warning(std::int64_t line_number, std::string_view in_name) {
  return "Warning: line " + std::to_string(line_number) + " of " + std::string(in_name) +
         " holds another load hkl_m_d_th2 I; only the first list is named, the intensities of "
         "this one keep their \"@\"." + std::string(kLineEnd);
}

// The pieces and a line end, then a flush, so that the copy holds every line handled so far;
// false at the first write that does not reach `out`.
bool write_line(std::FILE* out, std::initializer_list<std::string_view> pieces) {
  for (const std::string_view piece : pieces) {
    if (std::fwrite(piece.data(), 1, piece.size(), out) != piece.size()) return false;
  }
  return std::fwrite(kLineEnd.data(), 1, kLineEnd.size(), out) == kLineEnd.size() &&
         std::fflush(out) == 0;
}

// Warning lines as one text, flushed at once.
void warn(std::FILE* warnings, std::string_view warning) {
  platform::write_text(warnings, warning);
  std::fflush(warnings);
}

}  // namespace

PassOutcome run_naming_pass(topas_text::ByteSource in, std::FILE* out, std::FILE* warnings,
                            std::string_view in_name) {
  topas_text::LineReader lines(in);
  State state = State::kSearching;
  std::int64_t next_number = 1;
  bool list_closed = false;  // a named line held the "}" that ends the list for TOPAS
  bool generated_list_phase = false;  // a line before the keyword held hkl_Is
  topas_text::LineRecord record;
  std::string name;
  std::string warning;  // about this line: of its naming, then of another reflection list on it
  while (lines.next_line(record)) {
    const std::string_view line = record.view();
    std::size_t mark = std::string_view::npos;  // of the "@" that the line's name replaces
    warning.clear();
    const bool another_list =
        state != State::kSearching && holds_outside_comment(line, kReflectionBlockKeyword);
    switch (state) {
      case State::kSearching:
        if (holds_outside_comment(line, kReflectionBlockKeyword)) {
          state = State::kHeaderLine;
        } else if (holds_outside_comment(line, kGeneratedListPhase)) {
          generated_list_phase = true;
        }
        break;
      case State::kHeaderLine:
        // The line after the keyword (in TOPAS files the "{") is copied as it is, "@" or not.
        if (!opens_the_list_alone(line)) warning = header_warning(record.number, in_name);
        state = State::kNaming;
        break;
      case State::kNaming:
        mark = line.find(kUnnamedMark);
        if (mark != std::string_view::npos) {
          if (line.find(kListClose) != std::string_view::npos) list_closed = true;
          name = std::string(topas_text::kIntensityNamePrefix) + std::to_string(next_number);
          ++next_number;
        } else {
          if (!list_closed && line.find(kListClose) == std::string_view::npos) {
            warning = early_stop_warning(record.number, in_name, next_number - 1);
          }
          state = State::kTailCopy;
        }
        break;
      case State::kTailCopy:
        break;
    }
    if (another_list) warning += another_list_warning(record.number, in_name);
    const bool written = mark == std::string_view::npos
                             ? write_line(out, {line})
                             : write_line(out, {line.substr(0, mark), name, line.substr(mark + 1)});
    if (!written) return PassOutcome::kWriteFailed;
    // Only a line that is in the copy is warned about; a failed write gets its report alone.
    if (!warning.empty()) warn(warnings, warning);
  }
  if (lines.read_failed()) return PassOutcome::kReadFailed;
  if (state != State::kSearching) return PassOutcome::kCompleted;
  return generated_list_phase ? PassOutcome::kNoListYet : PassOutcome::kNoKeyword;
}

}  // namespace topas2brisal
