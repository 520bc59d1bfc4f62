#pragma once
// Binary mode for the standard streams, so that Windows neither adds nor drops a carriage
// return.

#include <cstdio>

namespace platform {

// Sets `stream` (stdin, stdout or stderr) to binary mode; nothing to do outside Windows.
void set_binary_mode(std::FILE* stream);

}  // namespace platform
