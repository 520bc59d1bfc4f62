#pragma once
// The channel numbers that reports give for what hklextract reads and writes, and the labels of
// the channels that are no file named by the user.

#include <string_view>

namespace hkl {

inline constexpr int kConsoleOutputChannel = -1;
inline constexpr std::string_view kConsoleOutputLabel = "CONOUT$";
inline constexpr int kConsoleInputChannel = -4;
inline constexpr std::string_view kConsoleInputLabel = "CONIN$";
inline constexpr int kFieldReadChannel = -5;
inline constexpr std::string_view kFieldReadLabel = "Internal List-Directed Read";
inline constexpr int kTopasFileChannel = 10;
inline constexpr int kReflectionFileChannel = 11;
inline constexpr int kRunParameterChannel = 13;  // parameter_input.asc and advanced.asc

}  // namespace hkl
