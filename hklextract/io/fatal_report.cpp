#include "fatal_report.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "output_file.h"
#include "platform/console.h"
#include "topas_text/line_end.h"

namespace hkl {
namespace {

// The end of every fatal report. The exit writes out and closes every open file.
[[noreturn]] void end_with(IoError code) {
#if HKL_FATAL_REPORT_UNWINDS
  throw FatalExit{static_cast<int>(code)};
#else
  std::exit(static_cast<int>(code));
#endif
}

// The report line, piece by piece to `put`: the line is made by the one rule both when it is
// built whole and when memory has run out so far that only its pieces can be written.
template <typename Put>
void put_report_line(IoError code, int channel, std::string_view file_label, const Put& put) {
  char number[16];
  const auto decimal = [&number](int value) {
    return std::string_view(number, static_cast<std::size_t>(
                                         std::to_chars(number, number + sizeof number, value).ptr -
                                         number));
  };
  put("iodiag: severe (");
  put(decimal(static_cast<int>(code)));
  put("): ");
  put(io_error_message(code));
  put(", unit ");
  put(decimal(channel));
  put(", file ");
  put(file_label);
}

// One write per line, so that a console window gets the line's characters whole.
void write_error_line(std::string_view text) {
  std::string line(text);
  line += topas_text::kLineEnd;
  platform::write_text(stderr, line);
}

// Writes each piece as it is, then the line end: for when memory has run out so far that the
// line itself cannot be made. On a console window the pieces are its bytes, as they are of a pipe
// or a file.
void write_line_in_pieces(std::initializer_list<std::string_view> pieces) {
  for (const std::string_view piece : pieces) std::fwrite(piece.data(), 1, piece.size(), stderr);
  std::fwrite(topas_text::kLineEnd.data(), 1, topas_text::kLineEnd.size(), stderr);
}

void write_report_line_in_pieces(IoError code, int channel, std::string_view file_label) {
  const auto put = [](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), stderr); };
  put_report_line(code, channel, file_label, put);
  put(topas_text::kLineEnd);
}

}  // namespace

std::string fatal_report_line(IoError code, int channel, std::string_view file_label) {
  std::string line;
  put_report_line(code, channel, file_label, [&line](std::string_view piece) { line += piece; });
  return line;
}

void fatal_io_report(IoError code, int channel, std::string_view file_label,
                     std::initializer_list<std::string_view> context_pieces) {
  // This report ends the run: memory that runs out while it is made throws, and is caught below,
  // instead of ending the run with a report of memory at the unit in use.
  std::set_new_handler(nullptr);
  platform::set_binary_mode(stderr);
  bool report_line_written = false;
  try {
    write_error_line(fatal_report_line(code, channel, file_label));
    report_line_written = true;
    if (context_pieces.size() != 0) {
      std::string context;
      for (const std::string_view piece : context_pieces) context += piece;
      write_error_line(context);
    }
  } catch (const std::bad_alloc&) {
    // A line is written whole or not at all: what is not written yet goes out in pieces.
    if (!report_line_written) write_report_line_in_pieces(code, channel, file_label);
    if (context_pieces.size() != 0) write_line_in_pieces(context_pieces);
  }
  std::fflush(stderr);
  end_with(code);
}

void fatal_io_report_without_memory(IoError code, int channel, std::string_view file_label) {
  platform::set_binary_mode(stderr);
  write_report_line_in_pieces(code, channel, file_label);
  std::fflush(stderr);
  end_with(code);
}

}  // namespace hkl
