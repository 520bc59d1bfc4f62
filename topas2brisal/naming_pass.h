#pragma once
// The intensity naming pass: copies a TOPAS input file and names each refinable intensity of
// its reflection block INT1, INT2, ...

#include <cstdio>
#include <string_view>

#include "topas_text/line_reader.h"

namespace topas2brisal {

enum class PassOutcome {
  kCompleted,    // the whole input was copied
  kNoKeyword,    // the input ended before a line with the keyword; every line was copied
  kNoListYet,    // as kNoKeyword, in an input with an hkl_Is phase: TOPAS generates its list
  kReadFailed,   // the input could not be read to its end
  kWriteFailed,  // a line did not reach the output; the pass stopped there
};

// Copies `in` to `out` (binary) with CR LF line ends, each line flushed, the first "@" of each
// reflection line (after the keyword line and the one after it, up to the first line without "@")
// replaced by its name. A header line other than a lone "{", a naming that stops before the "}",
// and each later keyword line are warned about on `warnings` (as text), naming the input as
// `in_name`, once their line is in the copy. Memory that runs out throws std::bad_alloc.
PassOutcome run_naming_pass(topas_text::ByteSource in, std::FILE* out, std::FILE* warnings,
                            std::string_view in_name);

}  // namespace topas2brisal
