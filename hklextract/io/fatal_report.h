#pragma once
// The fatal I/O report: the one way hklextract ends on a file or number failure.

#include <initializer_list>
#include <string>
#include <string_view>

#include "channels.h"
#include "io_error.h"

namespace hkl {

// The report line without its line end, e.g.
// "iodiag: severe (24): end-of-file during read, unit -5, file Internal List-Directed Read".
std::string fatal_report_line(IoError code, int channel, std::string_view file_label);

// Writes the report line and then, when given, the context line made of `context_pieces`, each
// with CR LF, to standard error, and exits with the code; the exit writes out and closes every
// open output file. Memory that runs out while the lines are made loses neither of them: what is
// not written yet then goes out in pieces, which need no memory, and no other report takes the
// place of this one.
[[noreturn]] void fatal_io_report(IoError code, int channel, std::string_view file_label,
                                  std::initializer_list<std::string_view> context_pieces = {});

// The report line alone, written in pieces that need no memory, for memory that has run out.
[[noreturn]] void fatal_io_report_without_memory(IoError code, int channel,
                                                 std::string_view file_label);

// What the fuzz targets' builds (HKL_FATAL_REPORT_UNWINDS) throw once the report is written, in
// place of the exit with the code, so that one process can meet many inputs that end a run.
struct FatalExit {
  int status;
};

}  // namespace hkl
