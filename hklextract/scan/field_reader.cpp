#include "field_reader.h"

#include <algorithm>
#include <string>

#include "io/fatal_report.h"
#include "topas_scanner.h"

namespace hkl {
namespace {

// Enough of a field's text for the user to recognise it on the line.
constexpr Position kContextFieldWidth = 40;

// Appends the byte as the context line shows it: a control byte (below 0x20, and 0x7F) as \x
// and two lower-case hex digits, so that a file cannot colour or move the user's terminal.
void append_shown(std::string& text, char byte) {
  const auto code = static_cast<unsigned char>(byte);
  if (code >= 0x20 && code != 0x7F) {
    text += byte;
    return;
  }
  constexpr char kHexDigits[] = "0123456789abcdef";
  text += "\\x";
  text += kHexDigits[code >> 4];
  text += kHexDigits[code & 0x0F];
}

template <typename T>
void store_outcome(const FieldOutcome<T>& outcome, const LineRecord& line, Position p,
                   Position len, T& target) {
  switch (outcome.status) {
    case FieldStatus::kValue:
      target = outcome.value;
      return;
    case FieldStatus::kNull:
      return;
    case FieldStatus::kError:
      report_field_failure(outcome.error, line, p, len);
  }
}

}  // namespace

void report_field_failure(IoError error, const LineRecord& line, Position p, Position len) {
  if (line.source != nullptr && changed_since_opening(*line.source)) {
    throw SourceChangedUnderField{};
  }
  // The field as the reader saw it, positions past the line's end as blanks, cut to its
  // first 40 characters before any control byte is spelled out.
  std::string field_text;
  for (Position pos = p; pos < p + std::min(len, kContextFieldWidth); ++pos) {
    append_shown(field_text, line.at(pos));
  }
  std::string context = "  in ";
  context.append(line.source_label)
      .append(", line ")
      .append(std::to_string(line.number))
      .append(": \"")
      .append(field_text)
      .append("\"");
  fatal_io_report(error, kFieldReadChannel, kFieldReadLabel, {context});
}

void read_real_field(const LineRecord& line, Position p, Position len, double& target) {
  store_outcome(convert_real_field(line.field(p, len)), line, p, len, target);
}

void read_integer_field_slow(const LineRecord& line, Position p, Position len,
                             std::int32_t& target) {
  store_outcome(convert_integer_field(line.field(p, len)), line, p, len, target);
}

}  // namespace hkl
