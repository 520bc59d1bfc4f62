#pragma once
// Whether two open streams are openings of one and the same file, whatever names they were
// opened by.

#include <cstdio>

namespace platform {

// True when both streams read or write the same file; false when they do not, or when the
// system cannot tell.
bool same_file(std::FILE* first, std::FILE* second);

}  // namespace platform
