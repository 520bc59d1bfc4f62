#pragma once
// The heading of every report that ends the run before a record is written.

namespace hkl {

// A blank line, then "---------ERROR----------".
void write_error_heading();

}  // namespace hkl
