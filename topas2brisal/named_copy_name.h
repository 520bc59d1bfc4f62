#pragma once
// The name of the named copy when only the input is given, as when a file is dropped on the
// program: beside the input, in the same folder.

#include <string>
#include <string_view>

namespace topas2brisal {

// `input_name` with "_named" before the extension of the file's own name (after the last "/",
// on Windows also "\"): refine.inp gives refine_named.inp, .hidden .hidden_named, a a_named.
std::string named_copy_name(std::string_view input_name);

}  // namespace topas2brisal
