/*
 * Splits the name where its extension begins, or at its end, and puts the suffix there; it works
 * on the text alone.
 */
#include "named_copy_name.h"

namespace topas2brisal {
namespace {

#ifdef _WIN32
constexpr std::string_view kFolderSeparators = "/\\";
#else
constexpr std::string_view kFolderSeparators = "/";
#endif

constexpr std::string_view kNamedSuffix = "_named";

}  // namespace

std::string named_copy_name(std::string_view input_name) {
  const std::size_t separator = input_name.find_last_of(kFolderSeparators);
  const std::size_t own_name_start = separator == std::string_view::npos ? 0 : separator + 1;
  const std::size_t dot = input_name.rfind('.');
  // In "a.b/c" the "." at 1 lies before the own name, which starts at 4, so it begins no extension
  // and the result is "a.b/c_named".
  const bool has_extension = dot != std::string_view::npos && dot > own_name_start;
  const std::size_t insertion = has_extension ? dot : input_name.size();
  std::string name(input_name.substr(0, insertion));
  name.append(kNamedSuffix).append(input_name.substr(insertion));
  return name;
}

}  // namespace topas2brisal
