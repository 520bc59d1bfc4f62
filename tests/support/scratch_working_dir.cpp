#include "scratch_working_dir.h"

#include <system_error>

namespace test_support {

namespace fs = std::filesystem;

void ScratchWorkingDir::SetUp() {
  previous_ = fs::current_path();
  fs::current_path(dir_.path());
  folder_ = fs::current_path();
}

void ScratchWorkingDir::TearDown() {
  fs::current_path(previous_);
  // A test may have taken rights from the folder; the folder must still be removable.
  std::error_code ignored;
  fs::permissions(folder_, fs::perms::all, ignored);
}

}  // namespace test_support
