/*
 * Strips one matching pair of quotes from a typed file name.
 */
#include "quoted_name.h"

#include "io/file_access.h"

namespace hkl {

std::string_view name_between_quotes(std::string_view typed) {
  const std::string_view name = name_for_opening(typed);
  // The size comes first: front() needs a character, and a lone quote would match itself.
  const bool quoted = name.size() > 1 && (name.front() == '"' || name.front() == '\'') &&
                      name.back() == name.front();
  return quoted ? name.substr(1, name.size() - 2) : typed;
}

}  // namespace hkl
