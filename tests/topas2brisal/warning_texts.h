#pragma once
// The warning lines of topas2brisal for an input named in.inp, each with its line end.

#include <string>

namespace topas2brisal_test {

inline std::string header_warning(int line) {
  return "Warning: line " + std::to_string(line) +
         " of in.inp after the hkl_m_d_th2 keyword is copied without naming; put \"{\" on a "
         "line of its own there.\r\n";
}

inline std::string stop_warning(int line, int names) {
  return "Warning: the naming stopped at line " + std::to_string(line) +
         " of in.inp, which has no \"@\" and does not close the list with \"}\"; intensities "
         "named: " +
         std::to_string(names) + ".\r\n";
}

inline std::string another_list_warning(int line) {
  return "Warning: line " + std::to_string(line) +
         " of in.inp holds another load hkl_m_d_th2 I; only the first list is named, the "
         "intensities of this one keep their \"@\".\r\n";
}

}  // namespace topas2brisal_test
