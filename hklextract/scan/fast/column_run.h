#pragma once
// The run loop that every column path shares: blocks while every field of them is plain, then the
// block that ends with the last fields, then field by field. Only the fast room includes this.

#include <cstddef>
#include <cstdint>

#include "column_paths.h"

namespace hkl {

// Reads as read_plain_columns does, a block at a time through Block::read (kPlainBlockFields
// fields: true with their values stored when all are plain). Each path instantiates it inside
// its run reader, into which the block reader must inline.
template <typename Block>
inline std::size_t read_columns_in_blocks(const char* text, std::size_t count, std::int32_t* out) {
  std::size_t j = 0;
  while (j + kPlainBlockFields <= count && Block::read(text + kColumnWidth * j, out + j)) {
    j += kPlainBlockFields;
  }
  // Fewer fields than a block after the last whole block: the block that ends with them, which
  // reads fields before them again, to the same values.
  const bool tail = j < count && j + kPlainBlockFields > count && j >= kPlainBlockFields;
  const std::size_t last = count - kPlainBlockFields;
  if (tail && Block::read(text + kColumnWidth * last, out + last)) return count;
  return j + read_plain_fields_one_by_one(text + kColumnWidth * j, count - j, out + j);
}

}  // namespace hkl
