#pragma once
// Lines as topas2brisal reads and writes them: read up to a line feed, written with CR LF.

#include <istream>
#include <ostream>
#include <string>
#include <string_view>

namespace topas2brisal {

enum class LineStatus { kLine, kEndOfInput, kReadFailed };

// Reads the next line into `line`, without its line feed and without one carriage return
// directly before that line feed. A last line without a line feed is still a line.
LineStatus read_line(std::istream& in, std::string& line);

// Writes `line` and a line end (topas_text/line_end.h), then flushes, so the output holds every line handled so far.
// False when the bytes did not reach the output.
bool write_line(std::ostream& out, std::string_view line);

}  // namespace topas2brisal
