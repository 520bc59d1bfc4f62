#pragma once
// The fatal I/O report: its codes, the failure it names and its line; the exit status is the code.

#include <string>
#include <string_view>

#include <fmt/format.h>

namespace hkl {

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

constexpr std::string_view io_error_message(IoError code) {
  switch (code) {
    case IoError::kPermissionDenied: return "permission to access file denied";
    case IoError::kEndOfFile: return "end-of-file during read";
    case IoError::kFileNotFound: return "file not found";
    case IoError::kWriteFailed: return "error during write";
    case IoError::kReadFailed: return "error during read";
    case IoError::kBadFileName: return "file name specification error";
    case IoError::kSyntax: return "list-directed I/O syntax error";
    case IoError::kConversion: return "input conversion error";
  }
  return "unknown error";
}

// The units that reports name, and the labels of those that are no file named by the user.
inline constexpr int kConsoleOutputChannel = -1;
inline constexpr std::string_view kConsoleOutputLabel = "CONOUT$";
inline constexpr int kConsoleInputChannel = -4;
inline constexpr std::string_view kConsoleInputLabel = "CONIN$";
inline constexpr int kFieldReadChannel = -5;
inline constexpr std::string_view kFieldReadLabel = "Internal List-Directed Read";
inline constexpr int kTopasFileChannel = 10;
inline constexpr int kReflectionFileChannel = 11;
inline constexpr int kRunParameterChannel = 13;  // parameter_input.asc and advanced.asc

struct IoFailure {
  IoError code = IoError::kReadFailed;
  int channel = 0;
  std::string label;
};

// The one making of "iodiag: severe (N): <message>, unit U, file F", handed to `write` as the
// pieces of a line, to be written whole or, memory run out, in pieces.
template <typename Write>
void with_report_line(IoError code, int channel, std::string_view label, const Write& write) {
  const fmt::format_int number(static_cast<int>(code));
  const fmt::format_int unit(channel);
  write({"iodiag: severe (", number.c_str(), "): ", io_error_message(code), ", unit ", unit.c_str(),
         ", file ", label});
}

}  // namespace hkl
