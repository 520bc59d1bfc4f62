#include "field_reader.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "io/fatal_report.h"
#include "topas_scanner.h"

namespace hkl {
namespace {

// Enough of a field's text for the user to recognise it on the line.
constexpr Position kContextFieldWidth = 40;

// A field as the context line shows it, in room of its own that needs no memory: memory that
// runs out while the report is made must not put another report in its place.
class ShownField {
 public:
  // Appends the byte: a control byte (below 0x20, and 0x7F) as \x and two lower-case hex
  // digits, so that a file cannot colour or move the user's terminal.
  void append(char byte) {
    const auto code = static_cast<unsigned char>(byte);
    if (code >= 0x20 && code != 0x7F) {
      text_[length_++] = byte;
      return;
    }
    constexpr char kHexDigits[] = "0123456789abcdef";
    text_[length_++] = '\\';
    text_[length_++] = 'x';
    text_[length_++] = kHexDigits[code >> 4];
    text_[length_++] = kHexDigits[code & 0x0F];
  }
  std::string_view view() const { return {text_, length_}; }

 private:
  char text_[4 * kContextFieldWidth] = {};  // four characters for each byte at most
  std::size_t length_ = 0;
};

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
  ShownField field;
  for (Position pos = p; pos < p + std::min(len, kContextFieldWidth); ++pos) field.append(line.at(pos));
  char number[24];
  const std::size_t digits =
      static_cast<std::size_t>(std::to_chars(number, number + sizeof number, line.number).ptr - number);
  fatal_io_report(error, kFieldReadChannel, kFieldReadLabel,
                  {"  in ", line.source_label, ", line ", std::string_view(number, digits), ": \"",
                   field.view(), "\""});
}

void read_real_field(const LineRecord& line, Position p, Position len, double& target) {
  store_outcome(convert_real_field(line.field(p, len)), line, p, len, target);
}

void read_integer_field_slow(const LineRecord& line, Position p, Position len,
                             std::int32_t& target) {
  store_outcome(convert_integer_field(line.field(p, len)), line, p, len, target);
}

}  // namespace hkl
