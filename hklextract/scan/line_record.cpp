/*
 * Turns 1-based positions into a view of the line's bytes, without copying.
 */
#include "line_record.h"

#include <algorithm>

namespace hkl {

std::string_view LineRecord::field(Position p, Position len) const {
  const Position first = std::max<Position>(p, 1);
  const Position last = std::min<Position>(p + len - 1, length);
  // Also holds for a zero or negative `len`.
  if (last < first) return {};
  return {data + (first - 1), static_cast<std::size_t>(last - first + 1)};
}

}  // namespace hkl
