#include "reflection_parser.h"

#include <algorithm>

#include "topas_text/intensity_name.h"

namespace hkl {
namespace {

constexpr std::string_view kValueMark = "`_";
// Where TOPAS appends a limit note to the esd, as in _LIMIT_MIN_1e-015.
constexpr std::string_view kEndMark = "_L";

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Before the first "_L" of the line and the first "_" and letter after the mark, where TOPAS
// flags an esd (_SVD_ERR, _LIMIT_MIN_...).
Position esd_field_end(const LineRecord& line, Position mark) {
  const Position end_mark = find_substring(line, kEndMark);
  Position end = end_mark != 0 ? end_mark - 1 : line.length;
  for (Position p = mark + 2; p <= end; ++p) {
    if (line.at(p) == '_' && is_letter(line.at(p + 1))) return p - 1;
  }
  return end;
}

}  // namespace

bool parse_reflection_line(const LineRecord& line, ReflectionEntry& entry, FieldError& error) {
  // h, k, l and m: runs of digits and "-" after blanks; the field reader judges the signs.
  std::int32_t m = 0;
  std::int32_t* const targets[] = {&entry.h, &entry.k, &entry.l, &m};
  Position next = 1;
  for (std::int32_t* target : targets) {
    const Position start = skip_blanks(line, next);
    const Position end = skip_integer_run(line, start);
    if (!read_integer_field(line, start, end - start, *target, error)) return false;
    next = end;
  }

  const Position name_start = find_substring(line, topas_text::kIntensityNamePrefix);
  const Position value_start = skip_blanks(line, skip_to_blank(line, name_start));
  // 0 when the value has no mark after it, which leaves its field empty.
  const std::size_t found = line.view().find(kValueMark, static_cast<std::size_t>(value_start - 1));
  const Position mark = found == std::string_view::npos ? 0 : static_cast<Position>(found) + 1;
  if (!read_real_field(line, value_start, mark - value_start, entry.intensity, error)) {
    return false;
  }
  const Position esd_end = esd_field_end(line, mark);
  return read_real_field(line, mark + 2, std::max<Position>(esd_end - mark - 1, 0), entry.esd,
                         error);
}

void apply_esd_cap(ReflectionEntry& entry) {
  if (entry.esd > kEsdCap) {
    const double scaled = entry.intensity * kEsdCap;
    entry.intensity = scaled / entry.esd;
    entry.esd = kEsdCap;
  }
}

}  // namespace hkl
