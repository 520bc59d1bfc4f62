#pragma once
// The error codes of the fatal I/O report; the exit status of the process is the code.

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

}  // namespace hkl
