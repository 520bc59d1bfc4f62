// The 2θ of each reflection of the list, for the web page's plot, exported from the hklextract
// module: the lines that the tool's pass 2 reads as the reflection list, the list keyword outside
// a comment, then the lines with an INT name from the first on, each "h k l m d 2θ ...".

#include <cstddef>
#include <string_view>
#include <vector>

#include "scan/field_reader.h"
#include "scan/topas_scanner.h"

namespace {

// The field of the list's sixth column.
constexpr int kAngleColumn = 6;

std::vector<double> angles;

// The 2θ of a line of the list; false when its sixth column holds no number.
bool angle_of(const hkl::LineRecord& line, double& angle) {
  hkl::Position start = 1;
  hkl::Position end = 1;
  for (int column = 1; column <= kAngleColumn; ++column) {
    start = hkl::skip_blanks(line, end);
    end = hkl::skip_to_blank(line, start);
  }
  if (start > line.length) return false;
  const auto outcome = hkl::convert_real_field(
      line.view().substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(end - start)));
  angle = outcome.value;
  return outcome.status == hkl::FieldStatus::kValue;
}

}  // namespace

// The angles in the order of the list, *count of them, or none, as also for a file that does
// not open (it did for the run that wrote the records).
extern "C" const double* reflection_angles(const char* topas_name, std::size_t* count) {
  angles.clear();
  hkl::TopasScanner scanner;
  hkl::LineRecord line;
  if (!scanner.open(topas_name) && hkl::find_line(scanner, line, hkl::has_reflection_list_keyword) &&
      hkl::find_line(scanner, line, hkl::is_intensity_line)) {
    double angle = 0.0;
    do {
      if (!angle_of(line, angle)) {
        angles.clear();
        break;
      }
      angles.push_back(angle);
    } while (scanner.next_line(line) && hkl::is_intensity_line(line));
  }
  *count = angles.size();
  return angles.data();
}
