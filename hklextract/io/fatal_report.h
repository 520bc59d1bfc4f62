#pragma once
// The fatal I/O report: the one way hklextract ends on a file or number failure.

#include <initializer_list>
#include <string>
#include <string_view>

namespace hkl {

// Error codes of the report; the exit status of the process is the code.
enum class IoError : int {
  kPermissionDenied = 9,
  kEndOfFile = 24,
  kFileNotFound = 29,
  kWriteFailed = 38,
  kReadFailed = 39,
  kBadFileName = 43,
  kSyntax = 59,
  kConversion = 64,
};

// Channels and labels of the streams that are not files named by the user.
inline constexpr int kFieldReadChannel = -5;
inline constexpr std::string_view kFieldReadLabel = "Internal List-Directed Read";
inline constexpr int kConsoleInputChannel = -4;
inline constexpr std::string_view kConsoleInputLabel = "CONIN$";
inline constexpr int kConsoleOutputChannel = -1;
inline constexpr std::string_view kConsoleOutputLabel = "CONOUT$";

// The report line without its line end, e.g.
// "iodiag: severe (24): end-of-file during read, unit -5, file Internal List-Directed Read".
std::string fatal_report_line(IoError code, int channel, std::string_view file_label);

// Writes the report line and then each context line, every one with CR LF, to standard error;
// flushes and closes every open output file; exits with the code.
[[noreturn]] void fatal_io_report(IoError code, int channel, std::string_view file_label,
                                  std::initializer_list<std::string_view> context_lines = {});

// What ends the process once the report is written: std::exit by default. The fuzz targets
// install a handler that unwinds back to them, so one process can meet many fatal inputs.
// A handler that returns is followed by std::exit all the same.
using FatalExitHandler = void (*)(int status);
void set_fatal_exit_handler(FatalExitHandler handler);

}  // namespace hkl
