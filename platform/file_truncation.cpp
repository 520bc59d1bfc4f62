/*
 * Cuts an open file to zero bytes through its descriptor, beneath the stream's buffer.
 */
#include "file_truncation.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace platform {

bool truncate_to_empty(std::FILE* stream) {
#ifdef _WIN32
  return _chsize_s(_fileno(stream), 0) == 0;
#else
  return ftruncate(fileno(stream), 0) == 0;
#endif
}

}  // namespace platform
