#pragma once
// The name of the named copy when only the input is given, as when a file is dropped on the
// program: beside the input, in the same folder.

#include <string>
#include <string_view>

namespace topas2brisal {

// `input_name` with "_named" put before the extension of the file's own name (after the last
// folder separator: "/", and on Windows also "\"). The extension begins at the last "." of that
// name, unless that "." is its first character (".hidden" has none); a name without one gets
// "_named" at its end: refine.inp gives refine_named.inp, C:\data\x.INP gives
// C:\data\x_named.INP, a gives a_named.
std::string named_copy_name(std::string_view input_name);

}  // namespace topas2brisal
