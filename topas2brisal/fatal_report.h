#pragma once
// The one way topas2brisal reports a failure.

#include <string_view>

namespace topas2brisal {

// Writes `text`, one blank, `argument` and a line end to standard error, every "\n" inside
// `text` as a line end too, then `hint` and a line end when it is given; flushes; ends the
// process with exit status 1.
[[noreturn]] void fatal_report(std::string_view text, std::string_view argument,
                               std::string_view hint = {});

}  // namespace topas2brisal
