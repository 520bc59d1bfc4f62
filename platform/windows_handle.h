#pragma once
// Windows only: the system handle behind a C stream, for the file and console calls.

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include <cstdio>

namespace platform {

inline HANDLE windows_handle(std::FILE* stream) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
}

}  // namespace platform
#endif
