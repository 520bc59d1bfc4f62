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

// Copies the lines of `in` to `out` (opened in binary mode) with CR LF line ends, each flushed,
// replacing the first "@" of each reflection line by its name. The reflection lines follow the
// keyword line and the one line after it, up to the first line without "@". A header line other
// than a lone "{", and a naming that stops before the list is closed with "}", each get a warning
// line on `warnings` (as text: a console window shows its characters), naming the input as
// `in_name`, once their line is in the copy; so does every later line that holds the keyword
// again. Memory that runs out throws std::bad_alloc.
PassOutcome run_naming_pass(topas_text::ByteSource in, std::FILE* out, std::FILE* warnings,
                            std::string_view in_name);

}  // namespace topas2brisal
