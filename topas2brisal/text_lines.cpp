#include "text_lines.h"

#include "topas_text/line_end.h"

namespace topas2brisal {

LineStatus read_line(std::istream& in, std::string& line) {
  std::getline(in, line);
  // getline turns a failure to hold a line (out of memory, a read error) into badbit.
  if (in.bad()) return LineStatus::kReadFailed;
  if (in.fail()) return LineStatus::kEndOfInput;
  // Without eof, getline stopped at a line feed; only then is a carriage return part of the
  // line end. A carriage return that ends the file is an ordinary character.
  if (!in.eof()) line.resize(topas_text::length_before_line_end(line));
  return LineStatus::kLine;
}

bool write_line(std::ostream& out, std::string_view line) {
  out.write(line.data(), static_cast<std::streamsize>(line.size()));
  const std::string_view line_end = topas_text::kLineEnd;
  out.write(line_end.data(), static_cast<std::streamsize>(line_end.size()));
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace topas2brisal
