#pragma once
// Whether two names are one and the same file, whatever spellings or links lead to it.

#include <string_view>

namespace platform {

// True when both names name one existing file or folder, through any spelling or link; false
// when either does not exist, when they are devices, or when the system cannot tell. On Windows
// asked of the files themselves, at any length of path (file_name.h): the C library's status
// call, on which std::filesystem::equivalent stands there, refuses the long form of a path.
bool same_named_file(std::string_view first, std::string_view second);

}  // namespace platform
