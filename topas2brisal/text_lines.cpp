#include "text_lines.h"

namespace topas2brisal {

LineStatus read_line(std::istream& in, std::string& line) {
  std::getline(in, line);
  // getline turns a failure to hold a line (out of memory, a read error) into badbit.
  if (in.bad()) return LineStatus::kReadFailed;
  if (in.fail()) return LineStatus::kEndOfInput;
  // Without eof, getline stopped at a line feed; only then is a carriage return part of the
  // line end. A carriage return that ends the file is an ordinary character.
  if (!in.eof() && !line.empty() && line.back() == '\r') line.pop_back();
  return LineStatus::kLine;
}

bool write_line(std::ostream& out, std::string_view line) {
  out.write(line.data(), static_cast<std::streamsize>(line.size()));
  out.write(kLineEnd.data(), static_cast<std::streamsize>(kLineEnd.size()));
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace topas2brisal
