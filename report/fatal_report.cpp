/*
 * Writes a report's lines to standard error, whole while memory lasts and otherwise through a
 * piecewise writer that builds no string.
 */
#include "fatal_report.h"

#include <cstdio>
#include <new>
#include <string>

#include "platform/console.h"
#include "topas_text/line_end.h"

namespace report {
namespace {

void write_in_pieces(const Line& line) {
  for (const std::string_view piece : line) std::fwrite(piece.data(), 1, piece.size(), stderr);
  std::fwrite(topas_text::kLineEnd.data(), 1, topas_text::kLineEnd.size(), stderr);
}

}  // namespace

void write_report(std::initializer_list<Line> lines) {
  // A new-handler that reports memory run out would put its report in place of this one.
  const std::new_handler handler = std::set_new_handler(nullptr);
  // Text mode on Windows would put a second CR before the LF of each line end.
  platform::set_binary_mode(stderr);
  // Declared outside the try so that the catch goes on from the line that failed: if the third of
  // four fails, the third and fourth go out in pieces.
  const Line* next = lines.begin();
  try {
    for (; next != lines.end(); ++next) {
      std::string whole;
      for (const std::string_view piece : *next) whole += piece;
      whole += topas_text::kLineEnd;
      platform::write_text(stderr, whole);
    }
  } catch (const std::bad_alloc&) {
    for (; next != lines.end(); ++next) write_in_pieces(*next);
  }
  std::fflush(stderr);
  std::set_new_handler(handler);
}

void write_report_without_memory(std::initializer_list<Line> lines) {
  platform::set_binary_mode(stderr);
  for (const Line& line : lines) write_in_pieces(line);
  std::fflush(stderr);
}

}  // namespace report
