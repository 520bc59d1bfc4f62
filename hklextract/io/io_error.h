#pragma once
// The error codes of the fatal I/O report; the exit status of the process is the code.

#include <string_view>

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

// What each code says; the report adds the channel and the file label. The web page shows it
// beside the exit status.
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

}  // namespace hkl
