#pragma once
// The run loop that every column path shares; only the fast room includes this.

#include <cstddef>
#include <cstdint>

#include "column_paths.h"

namespace hkl {

// Blocks while all their fields are plain, then the block that ends with the last fields, then
// one by one. Each path instantiates it in its run reader, into which Block::read must inline.
template <typename Block>
inline std::size_t read_columns_in_blocks(const char* text, std::size_t count, std::int32_t* out) {
  std::size_t j = 0;
  while (j + kPlainBlockFields <= count && Block::read(text + kColumnWidth * j, out + j)) {
    j += kPlainBlockFields;
  }
  // The block that ends with the last fields reads fields before them again, to the same values.
  const bool tail = j < count && j + kPlainBlockFields > count && j >= kPlainBlockFields;
  const std::size_t last = count - kPlainBlockFields;
  if (tail && Block::read(text + kColumnWidth * last, out + last)) return count;
  return j + read_plain_fields_one_by_one(text + kColumnWidth * j, count - j, out + j);
}

}  // namespace hkl
