#pragma once
// Bytes in memory as the source of a line reader, for the tests and the fuzz targets.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "topas_text/line_reader.h"

namespace topas_text_test {

// `text`, read at any offset; with `fails_past_text`, a read that reaches past its end fails, as
// a disk that cannot be read there does.
struct TextSource {
  std::string text;
  bool fails_past_text = false;

  topas_text::ByteSource source() { return {read, this}; }

  static std::int64_t read(void* context, std::int64_t offset, char* bytes, std::size_t count) {
    const TextSource& self = *static_cast<const TextSource*>(context);
    const auto size = static_cast<std::int64_t>(self.text.size());
    if (self.fails_past_text && offset + static_cast<std::int64_t>(count) > size) return -1;
    const std::int64_t available = std::clamp<std::int64_t>(size - offset, 0, static_cast<std::int64_t>(count));
    if (available > 0) std::memcpy(bytes, self.text.data() + offset, static_cast<std::size_t>(available));
    return available;
  }
};

}  // namespace topas_text_test
