/*
 * Moves a stream to an offset counted from its start.
 */
#include "file_seek.h"

#include <limits>

namespace platform {

bool seek_file(std::FILE* file, std::int64_t offset) {
#ifdef _WIN32
  return _fseeki64(file, offset, SEEK_SET) == 0;
#else
  // Where long has 32 bits, the cast below would cut a larger offset.
  if (offset < 0 || offset > std::numeric_limits<long>::max()) return false;
  return std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0;
#endif
}

}  // namespace platform
