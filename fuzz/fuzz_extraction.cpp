// Any bytes as a TOPAS output file, read by a whole extraction with a fixed dialogue: the run
// returns one of its exit statuses, never crashes, and never reads outside what it was given.
// Runs in a scratch folder of its own.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "driver/run_driver.h"

namespace {

constexpr const char* kTopasFile = "refinement.out";
constexpr const char* kDialogueFile = "dialogue.txt";

void enter_scratch_folder() {
  static const bool entered = [] {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("hklextract_fuzz_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    std::ofstream(kDialogueFile, std::ios::binary) << kTopasFile << "\nreflections.hkl\nx\n";
    return true;
  }();
  static_cast<void>(entered);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  enter_scratch_folder();
  std::ofstream(kTopasFile, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (std::freopen(kDialogueFile, "rb", stdin) == nullptr) std::abort();
  // 0 and 1, or the code of a fatal report that a TOPAS output can cause: 39 for a failed read,
  // 24, 59 and 64 for a field.
  switch (hkl::run_extraction({})) {
    case 0: case 1: case 24: case 39: case 59: case 64: return 0;
    default: std::abort();
  }
}
