#pragma once
// End-to-end test support: run a built executable in a fresh temporary folder with given
// arguments and standard input, and capture everything it did.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// What a folder holds, by relative path ('/' between parts): a file maps to its bytes, a folder
// (its path ending in '/') to an empty string.
using Entries = std::map<std::string, std::string>;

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
  // Every entry below the folder.
  Entries entries() const;
  // Makes the entries in the folder: the files with their bytes, and the folders.
  void make_entries(const Entries& entries) const;

 private:
  std::filesystem::path path_;
};

struct RunResult {
  int exit_status = -1;  // the process exit status; -1 when it did not exit normally
  std::string out;       // every byte on standard output
  std::string err;       // every byte on standard error
};

// How the child may reach files: as this process does, or without the power of root to read
// and write any file whatever its permissions (a no-op when the tests do not run as root).
enum class FileAccess { kInherited, kOrdinaryUser };

// What the child's console is: pipes that carry `input` and capture both outputs, or one of
// them a handle the child may not use, on the null device: standard output open for reading
// only (nothing is captured from it), or standard input open for writing only (`input` is not
// fed); or pipes as the first, but standard input carries NUL bytes without end after `input`
// (no line end after it), until the child stops reading; or pipes as the first, but standard
// output a pipe that no program reads any more (a console piped into `head` that has ended).
enum class Console { kPiped, kUnwritableOutput, kUnreadableInput, kEndlessInput, kOutputNotRead };

// How long one run may take before it is killed. A run that hangs (a tool waiting forever, a
// launcher that never returns) then fails its test instead of stalling all of them; every run
// of the tools ends within a few seconds, under Wine too.
inline constexpr std::chrono::seconds kRunTimeLimit{60};

// Runs `executable` with `arguments` in `working_dir`, feeding `input` on standard input and
// then closing it. The program is started through the launcher named by the environment
// variable TOPAS_TOOLS_TEST_LAUNCHER (e.g. "wine"; blanks separate its words) when it is set.
// A run still going after `time_limit` is killed, with everything it started, and fails the
// test; its exit status is then -1. With a `memory_limit`, the child's address space is limited
// to that many bytes (RLIMIT_AS), which the launcher, if any, must be able to start under; with a
// `file_size_limit`, no file it writes may grow past that many bytes (RLIMIT_FSIZE, `ulimit -f`).
RunResult run_program(const std::filesystem::path& executable,
                      const std::vector<std::string>& arguments, std::string_view input,
                      const std::filesystem::path& working_dir,
                      FileAccess access = FileAccess::kInherited,
                      Console console = Console::kPiped,
                      std::chrono::seconds time_limit = kRunTimeLimit,
                      std::optional<std::uint64_t> memory_limit = std::nullopt,
                      std::optional<std::uint64_t> file_size_limit = std::nullopt);

// A program started through the launcher, if any, in `working_dir`, that runs while the test
// acts: the test writes its input when it chooses, waits for what it writes, changes the folder
// meanwhile, and stops reading its output. Killed, with all it started, if it is still running
// when the object goes away.
class RunningProgram {
 public:
  RunningProgram(const std::filesystem::path& executable,
                 const std::vector<std::string>& arguments,
                 const std::filesystem::path& working_dir);
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  // Writes to its standard input.
  void write_input(std::string_view bytes);
  // Reads its outputs until standard output holds `text`; false when it ended, or
  // kRunTimeLimit passed, first.
  bool wait_for_output(std::string_view text);
  // Closes the reading end of its standard output, as `head` does when it has read enough.
  void stop_reading_output();
  // False once it has ended.
  bool running();
  int pid() const { return pid_; }
  // Closes its standard input, reads the rest of its outputs and waits for its end; what it did.
  RunResult finish();

 private:
  void read_outputs(int timeout_ms);

  int pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  int err_ = -1;
  bool ended_ = false;
  int status_ = 0;
  RunResult result_;
};

// Why a child cannot be run under a memory limit here (AddressSanitizer or a launcher that
// reserves more address space than any useful limit); empty when it can.
std::string memory_limit_unavailable_reason();

// Why FileAccess::kOrdinaryUser cannot be granted on this machine (or, as root, under a
// launcher); empty when it can.
std::string ordinary_user_unavailable_reason();

// True when TOPAS_TOOLS_TEST_LAUNCHER puts a launcher in front of the executables.
bool launcher_in_use();

// True when the tools under test are Windows executables run by Wine: the launcher's program
// name begins with "wine".
bool tools_under_wine();

// The line end of the system the tools under test are built for, with which they end the lines
// of their help and version: CR LF for Windows executables under Wine, LF otherwise.
std::string system_line_end();

// The lines, each followed by system_line_end().
std::string system_lines(std::span<const std::string_view> lines);

// The help that the tools under test show, from this build's help `lines`, each followed by
// system_line_end(): for the Windows tools under Wine the paragraph after the last blank line,
// which says where the README is, is `windows_readme`; for the tools of another Linux build the
// last line, their installed README, is the one TOPAS_TOOLS_TEST_INSTALLED_README names, if set.
std::string help_of_tools_under_test(std::span<const std::string_view> lines,
                                     std::string_view windows_readme);

// A full path as the tool under test prints it: the path itself, or, under Wine, the path on
// drive Z:, which Wine maps to the root of the Unix file system, with backslashes: /tmp/x/a.out
// is then Z:\tmp\x\a.out.
std::string reported_path(const std::filesystem::path& path);

// The executables under test: the environment variables TOPAS2BRISAL_EXE and HKLEXTRACT_EXE
// when set (e.g. Windows builds run under a launcher), otherwise the ones built by this tree.
std::filesystem::path topas2brisal_path();
std::filesystem::path hklextract_path();

// Sets an environment variable, which the programs started meanwhile inherit, for the life of
// the object; then restores the value it had before, or unsets it.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value);
  ~ScopedVariable();
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> previous_;
};

// Sets the permissions of a file or folder for the life of the object; then sets back the ones
// it had, so that the folder it is in can be listed and removed.
class ScopedPermissions {
 public:
  ScopedPermissions(std::filesystem::path path, std::filesystem::perms permissions);
  ~ScopedPermissions();
  ScopedPermissions(const ScopedPermissions&) = delete;
  ScopedPermissions& operator=(const ScopedPermissions&) = delete;

 private:
  std::filesystem::path path_;
  std::filesystem::perms previous_;
};

// Joins lines, each followed by CR LF: the way both tools end every line they write.
std::string crlf_lines(std::initializer_list<std::string_view> lines);

// The line `count` times, each followed by CR LF.
std::string repeated_lines(std::string_view line, int count);

// The lines of `bytes` that CR LF ends, without their line ends; bytes after the last CR LF
// are no line.
std::vector<std::string> lines_of(std::string_view bytes);

// Checks that `text` is whole lines, each ended by CR LF with no other CR or LF in it, and each
// shorter than `columns`, so that a console of that width shows it without a wrapped line.
void expect_console_lines(std::string_view text, std::size_t columns);

}  // namespace test_support
