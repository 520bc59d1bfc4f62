#pragma once
// Cutting a file's old contents through the open file itself: a file renamed or replaced by name
// meanwhile is never the one cut.

#include <cstdio>

namespace platform {

// Empties the open file; false when that fails. Nothing may be buffered in the stream.
bool truncate_to_empty(std::FILE* stream);

}  // namespace platform
