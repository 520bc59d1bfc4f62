#include "field_reader.h"

namespace hkl {
namespace {

void append_shown(FieldError& error, char byte) {
  const auto code = static_cast<unsigned char>(byte);
  if (code >= 0x20 && code != 0x7F) {
    error.shown[error.shown_size++] = byte;
    return;
  }
  constexpr char kHexDigits[] = "0123456789abcdef";
  for (const char c : {'\\', 'x', kHexDigits[code >> 4], kHexDigits[code & 0x0F]}) {
    error.shown[error.shown_size++] = c;
  }
}

template <typename T>
bool store_outcome(const FieldOutcome<T>& outcome, const LineRecord& line, Position p,
                   Position len, T& target, FieldError& error) {
  switch (outcome.status) {
    case FieldStatus::kValue:
      target = outcome.value;
      return true;
    case FieldStatus::kNull:
      return true;
    case FieldStatus::kError:
      break;
  }
  error.code = outcome.error;
  error.line_number = line.number;
  error.shown_size = 0;
  for (Position pos = p; pos < p + std::min(len, Position{kShownFieldWidth}); ++pos) {
    append_shown(error, line.at(pos));
  }
  return false;
}

}  // namespace

Position find_substring(const LineRecord& line, std::string_view pattern) {
  const std::size_t found = line.view().find(pattern);
  return found == std::string_view::npos ? 0 : static_cast<Position>(found) + 1;
}

Position skip_blanks(const LineRecord& line, Position pos) {
  while (pos <= line.length && is_blank_or_tab(line.at(pos))) ++pos;
  return pos;
}

Position skip_to_blank(const LineRecord& line, Position pos) {
  while (pos <= line.length && !is_blank_or_tab(line.at(pos))) ++pos;
  return pos;
}

Position skip_integer_run(const LineRecord& line, Position pos) {
  while (pos <= line.length) {
    const char c = line.at(pos);
    if (c != '-' && (c < '0' || c > '9')) break;
    ++pos;
  }
  return pos;
}

bool read_real_field(const LineRecord& line, Position p, Position len, double& target,
                     FieldError& error) {
  return store_outcome(convert_real_field(line.field(p, len)), line, p, len, target, error);
}

bool read_integer_field_slow(const LineRecord& line, Position p, Position len,
                             std::int32_t& target, FieldError& error) {
  return store_outcome(convert_integer_field(line.field(p, len)), line, p, len, target, error);
}

}  // namespace hkl
