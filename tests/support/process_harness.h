#pragma once
// End-to-end test support: run a built executable in a fresh temporary folder with given
// arguments and standard input, and capture everything it did.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// A fresh, empty folder under the system's temporary folder, removed with everything in it
// when the object goes away.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path file(std::string_view name) const { return path_ / name; }
  // Writes `bytes` exactly (binary) to the file `name` in the folder.
  void write(std::string_view name, std::string_view bytes) const;
  // The exact bytes of the file `name`; fails the test when it cannot be read.
  std::string read(std::string_view name) const;
  bool exists(std::string_view name) const;

 private:
  std::filesystem::path path_;
};

struct RunResult {
  int exit_status = -1;  // the process exit status; -1 when it did not exit normally
  std::string out;       // every byte on standard output
  std::string err;       // every byte on standard error
};

// Runs `executable` with `arguments` in `working_dir`, feeding `input` on standard input and
// then closing it.
RunResult run_program(const std::filesystem::path& executable,
                      const std::vector<std::string>& arguments, std::string_view input,
                      const std::filesystem::path& working_dir);

// The executables under test, as built by this tree.
std::filesystem::path topas2brisal_path();
std::filesystem::path hklextract_path();

// Joins lines, each followed by CR LF: the way both tools end every line they write.
std::string crlf_lines(std::initializer_list<std::string_view> lines);

}  // namespace test_support
