#include "process_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/capability.h>
#include <sys/prctl.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

namespace test_support {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// The most that exchange moves in one read or write.
constexpr std::size_t kChunkSize = 64 * 1024;
// What the child exits with when it could not become the program under test.
constexpr int kChildSetupFailed = 127;

// The words of TOPAS_TOOLS_TEST_LAUNCHER, split at blanks and tabs; empty when it is unset.
std::vector<std::string> launcher_words() {
  std::vector<std::string> words;
  const char* launcher = std::getenv("TOPAS_TOOLS_TEST_LAUNCHER");
  if (launcher == nullptr) return words;
  std::string word;
  // The terminator is handled as a separator too, so that the last word is stored before the loop
  // ends. A row of blanks yields no empty words, because a word is stored only when it has
  // characters.
  for (const char* c = launcher;; ++c) {
    if (*c == '\0' || *c == ' ' || *c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
      if (*c == '\0') break;
    } else {
      word += *c;
    }
  }
  return words;
}

// The environment variable overrides the path fixed at build time; a variable set to nothing
// counts as unset.
fs::path executable_path(const char* variable, const char* built) {
  const char* chosen = std::getenv(variable);
  return (chosen != nullptr && *chosen != '\0') ? fs::path(chosen) : fs::path(built);
}

// Root keeps its power over file permissions through exec only while the capabilities stay in
// the bounding set; dropping them there makes the next program check permissions like anyone's.
bool drop_root_file_access() {
  // Without root there is no such power to drop, so this is already a success.
  if (geteuid() != 0) return true;
#ifdef __linux__
  // Both have to go: the first bypasses read and write checks, and the second alone would still
  // let root read files and search folders.
  return prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) == 0 &&
         prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) == 0;
#else
  return false;
#endif
}

// Both ends close on exec from their making on, so that no child, started by this thread or
// another, keeps another child's pipe open.
struct Pipe {
  // -1 marks an end that is closed or not yet open; close_fd and exchange rely on it.
  int read_end = -1;
  int write_end = -1;
};

Pipe make_pipe() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe2");
  return {ends[0], ends[1]};
}

// Takes the descriptor by reference and resets it, so a second call does nothing and cannot close
// a number that has since been given to another file.
void close_fd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Writes a setup failure where the test will see it (the child's standard error) and exits.
[[noreturn]] void fail_child(const char* what, const char* detail) {
  // Taken before the writes below, which may change errno themselves.
  const char* reason = std::strerror(errno);
  for (const char* part : {"test harness: ", what, " ", detail, ": ", reason, "\n"}) {
    [[maybe_unused]] const ssize_t ignored = write(STDERR_FILENO, part, std::strlen(part));
  }
  // _exit skips the exit handlers and the flushing of buffers that the fork copied from the test
  // process.
  _exit(kChildSetupFailed);
}

// The null device opened with `flags`, for a standard stream the child may not use.
int null_device(int flags) {
  const int fd = open("/dev/null", flags);
  if (fd < 0) fail_child("cannot open", "/dev/null");
  return fd;
}

[[noreturn]] void run_child(const Pipe& in, const Pipe& out, const Pipe& err, const char* dir,
                            FileAccess access, Console console,
                            std::optional<std::uint64_t> memory_limit,
                            std::optional<std::uint64_t> file_size_limit, char* const* argv) {
  // A group of its own, so that a run that outlives its time is killed with all it started.
  setpgid(0, 0);
  const int in_fd = console == Console::kUnreadableInput ? null_device(O_WRONLY) : in.read_end;
  const int out_fd = console == Console::kUnwritableOutput ? null_device(O_RDONLY) : out.write_end;
  if (dup2(in_fd, STDIN_FILENO) < 0 || dup2(out_fd, STDOUT_FILENO) < 0 ||
      dup2(err.write_end, STDERR_FILENO) < 0) {
    _exit(kChildSetupFailed);
  }
  // The parent ignores SIGPIPE; the program under test gets the usual disposition.
  std::signal(SIGPIPE, SIG_DFL);
  if (chdir(dir) != 0) fail_child("cannot enter", dir);
  if (access == FileAccess::kOrdinaryUser && !drop_root_file_access()) {
    fail_child("cannot drop root file access for", argv[0]);
  }
  if (memory_limit) {
    const rlimit limit = {static_cast<rlim_t>(*memory_limit), static_cast<rlim_t>(*memory_limit)};
    if (setrlimit(RLIMIT_AS, &limit) != 0) fail_child("cannot limit the memory of", argv[0]);
  }
  if (file_size_limit) {
    const rlimit limit = {static_cast<rlim_t>(*file_size_limit),
                          static_cast<rlim_t>(*file_size_limit)};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) fail_child("cannot limit the files of", argv[0]);
  }
  execvp(argv[0], argv);
  fail_child("cannot start", argv[0]);
}

// Feeds `input` to the child, then, when `endless`, NUL bytes until the child stops reading,
// and collects its two output streams until both are closed; poll serves all three pipes, so
// neither side can block the other however large the data. False when the deadline came first;
// the pipes are closed either way.
bool exchange(int in_fd, std::string_view input, bool endless, int out_fd, int err_fd,
              Clock::time_point deadline, RunResult& result) {
  // poll reports a pipe as writable when it has some room, not room for a whole chunk. A blocking
  // write could then wait for a child that is itself waiting for its output to be read.
  if (in_fd >= 0) fcntl(in_fd, F_SETFL, fcntl(in_fd, F_GETFL) | O_NONBLOCK);
  std::size_t written = 0;
  // Closing at once gives the child an immediate end of file.
  if (input.empty() && !endless) close_fd(in_fd);
  static const char kNulBytes[kChunkSize] = {};
  char buffer[kChunkSize];
  while (in_fd >= 0 || out_fd >= 0 || err_fd >= 0) {
    pollfd polled[3];
    nfds_t count = 0;
    // Keeps the variable behind each polled entry, since closed pipes are left out and the indexes
    // shift; closing through it resets the right descriptor.
    int* fds[3];
    for (int* fd : {&in_fd, &out_fd, &err_fd}) {
      if (*fd < 0) continue;
      polled[count] = {*fd, static_cast<short>(fd == &in_fd ? POLLOUT : POLLIN), 0};
      fds[count++] = fd;
    }
    // Rounded up, so that a remaining 0.4 ms becomes a wait of 1 ms instead of counting as a
    // deadline already reached.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      for (int* fd : {&in_fd, &out_fd, &err_fd}) close_fd(*fd);
      return false;
    }
    // When the wait runs out, no entry has an event and the next turn of the loop finds the
    // deadline passed.
    if (poll(polled, count, static_cast<int>(std::min<long long>(left.count(), INT_MAX))) < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "poll");
    }
    for (nfds_t i = 0; i < count; ++i) {
      // Hang-ups and errors are reported here without being asked for; the read or write below
      // then tells what happened and closes the pipe.
      if (polled[i].revents == 0) continue;
      int& fd = *fds[i];
      if (&fd == &in_fd) {
        const bool input_left = written < input.size();
        // A write may take less than it is offered, so the count advances by n. Of 100000 bytes
        // the first write offers 65536; if all are taken, the next offers the remaining 34464.
        const ssize_t n = input_left ? write(fd, input.data() + written,
                                             std::min(input.size() - written, kChunkSize))
                                     : write(fd, kNulBytes, sizeof kNulBytes);
        if (n > 0 && input_left) written += static_cast<std::size_t>(n);
        // A child that stops reading (EPIPE) simply does not get the rest.
        if ((written == input.size() && !endless) || (n < 0 && errno != EAGAIN && errno != EINTR)) {
          close_fd(fd);
        }
      } else {
        // The end of the file comes when the last holder of the writing end closes it, so a
        // process that the child started and left running with this stream keeps the loop going
        // until the deadline.
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
          (&fd == &out_fd ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
          close_fd(fd);
        }
      }
    }
  }
  return true;
}

// Waits for the child to end until the deadline; false when it is still running then.
bool wait_for_exit(pid_t child, Clock::time_point deadline, int& status) {
  for (;;) {
    // Closed output streams do not prove that the child has ended, hence this separate wait. The
    // deadline is looked at after the query, so a child that has already ended counts as ended
    // even if the time is just up.
    const pid_t ended = waitpid(child, &status, WNOHANG);
    if (ended == child) return true;
    if (ended < 0 && errno != EINTR) {
      throw std::system_error(errno, std::generic_category(), "waitpid");
    }
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

ScratchDir::ScratchDir() {
  std::string name = (fs::temp_directory_path() / "topas_tools_test_XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so the final path is known only after the
  // call.
  if (mkdtemp(name.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp " + name);
  }
  path_ = name;
}

ScratchDir::~ScratchDir() {
  // An exception must not leave a destructor, so a folder that cannot be removed is passed over.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void ScratchDir::write(std::string_view name, std::string_view bytes) const {
  std::ofstream stream(file(name), std::ios::binary | std::ios::trunc);
  stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so the check after it also catches bytes that could not reach the
  // file.
  stream.close();
  if (!stream) ADD_FAILURE() << "cannot write " << file(name);
}

std::string ScratchDir::read(std::string_view name) const {
  std::ifstream stream(file(name), std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  // Without this check a missing file would look like an empty one.
  if (!stream.is_open() || stream.bad()) ADD_FAILURE() << "cannot read " << file(name);
  return bytes;
}

bool ScratchDir::exists(std::string_view name) const {
  std::error_code ignored;
  return fs::exists(file(name), ignored);
}

// Lists the folder recursively with paths relative to it; a folder's name ends in a slash and has
// empty contents. make_entries reads the same notation.
Entries ScratchDir::entries() const {
  Entries found;
  for (const auto& entry : fs::recursive_directory_iterator(path_)) {
    const std::string relative = entry.path().lexically_relative(path_).generic_string();
    if (entry.is_directory()) {
      found[relative + "/"] = "";
    } else {
      found[relative] = read(relative);
    }
  }
  return found;
}

// write creates no folders, so the entry of a subfolder has to come before the files in it unless
// the folder already exists.
void ScratchDir::make_entries(const Entries& entries) const {
  for (const auto& [name, bytes] : entries) {
    if (name.ends_with('/')) {
      fs::create_directories(file(name));
    } else {
      write(name, bytes);
    }
  }
}

namespace {

// A line that Wine writes for itself on one of its debug channels, such as
// "err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data: c0000018",
// after the number of its thread in hex ("0024:") where WINEDEBUG asks for it.
bool is_wine_debug_line(std::string_view line) {
  const std::size_t colon = line.find(':');
  if (colon != std::string_view::npos && colon > 0 &&
      std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(colon),
                  [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; })) {
    line.remove_prefix(colon + 1);
  }
  for (const std::string_view channel_class : {"err:", "warn:", "fixme:", "trace:"}) {
    if (line.starts_with(channel_class)) return true;
  }
  return false;
}

// Wine's loader now and then cannot map the page it shares with its server, when address-space
// randomisation puts something in its place (about one start in 3,000); the process then ends
// with status 1 before the program's main, saying so on standard error only when WINEDEBUG lets
// err+virtual through. Neither tool ends so by itself: each end with status 1 writes its report,
// hklextract's on standard output, topas2brisal's on standard error. So a run with status 1,
// nothing on standard output and nothing on standard error but Wine's own lines tells nothing of
// the program, and is run again.
bool ended_in_wine_loader(const RunResult& result) {
  if (result.exit_status != 1 || !result.out.empty()) return false;
  for (std::string_view err = result.err; !err.empty();) {
    const std::size_t line_end = err.find('\n');
    std::string_view line = err.substr(0, line_end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!is_wine_debug_line(line)) return false;
    err = line_end == std::string_view::npos ? std::string_view{} : err.substr(line_end + 1);
  }
  return true;
}

// The launcher's words, the executable and the arguments, as a child is started with them.
std::vector<std::string> command_words(const fs::path& executable,
                                       const std::vector<std::string>& arguments) {
  std::vector<std::string> words = launcher_words();
  words.push_back(executable.string());
  words.insert(words.end(), arguments.begin(), arguments.end());
  return words;
}

std::vector<char*> argv_of(std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return argv;
}

RunResult run_once(const fs::path& executable, const std::vector<std::string>& arguments,
                   std::string_view input, const fs::path& working_dir, FileAccess access,
                   Console console, std::chrono::seconds time_limit,
                   std::optional<std::uint64_t> memory_limit,
                   std::optional<std::uint64_t> file_size_limit) {
  // A child that exits without reading all of its input must not end the test process.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> words = command_words(executable, arguments);
  const std::vector<char*> argv = argv_of(words);
  const std::string dir = working_dir.string();

  Pipe in = make_pipe();
  Pipe out = make_pipe();
  Pipe err = make_pipe();
  // Closed before the child starts, so that its first write already finds no reader.
  if (console == Console::kOutputNotRead) close_fd(out.read_end);
  const pid_t child = fork();
  if (child < 0) throw std::system_error(errno, std::generic_category(), "fork");
  if (child == 0) {
    run_child(in, out, err, dir.c_str(), access, console, memory_limit, file_size_limit,
              argv.data());
  }
  // Set here too, so that the group exists whichever of the two runs first.
  setpgid(child, child);
  const Clock::time_point deadline = Clock::now() + time_limit;
  close_fd(in.read_end);
  close_fd(out.write_end);
  close_fd(err.write_end);

  RunResult result;
  const std::string_view fed = console == Console::kUnreadableInput ? "" : input;
  int status = 0;
  if (!exchange(in.write_end, fed, console == Console::kEndlessInput, out.read_end, err.read_end,
                deadline, result) ||
      !wait_for_exit(child, deadline, status)) {
    if (kill(-child, SIGKILL) != 0) kill(child, SIGKILL);
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ADD_FAILURE() << executable << " had not ended after " << time_limit.count()
                  << " seconds and was killed";
    result.exit_status = -1;
    return result;
  }
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace

RunResult run_program(const fs::path& executable, const std::vector<std::string>& arguments,
                      std::string_view input, const fs::path& working_dir, FileAccess access,
                      Console console, std::chrono::seconds time_limit,
                      std::optional<std::uint64_t> memory_limit,
                      std::optional<std::uint64_t> file_size_limit) {
  const RunResult result = run_once(executable, arguments, input, working_dir, access, console,
                                    time_limit, memory_limit, file_size_limit);
  if (!tools_under_wine() || !ended_in_wine_loader(result)) return result;
  return run_once(executable, arguments, input, working_dir, access, console, time_limit,
                  memory_limit, file_size_limit);
}

RunningProgram::RunningProgram(const fs::path& executable,
                               const std::vector<std::string>& arguments,
                               const fs::path& working_dir) {
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> words = command_words(executable, arguments);
  const std::vector<char*> argv = argv_of(words);
  const std::string dir = working_dir.string();
  Pipe in = make_pipe();
  Pipe out = make_pipe();
  Pipe err = make_pipe();
  const pid_t child = fork();
  if (child < 0) throw std::system_error(errno, std::generic_category(), "fork");
  if (child == 0) {
    run_child(in, out, err, dir.c_str(), FileAccess::kInherited, Console::kPiped, std::nullopt,
              std::nullopt, argv.data());
  }
  setpgid(child, child);
  pid_ = child;
  close_fd(in.read_end);
  close_fd(out.write_end);
  close_fd(err.write_end);
  in_ = in.write_end;
  out_ = out.read_end;
  err_ = err.read_end;
  for (const int fd : {out_, err_}) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

RunningProgram::~RunningProgram() {
  if (running()) {
    if (kill(-pid_, SIGKILL) != 0) kill(pid_, SIGKILL);
    while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
    }
  }
  for (int* fd : {&in_, &out_, &err_}) close_fd(*fd);
}

void RunningProgram::write_input(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(in_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      ADD_FAILURE() << "the program no longer reads its input";
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Reads what both outputs hold now, waiting up to `timeout_ms` for the first of it.
void RunningProgram::read_outputs(int timeout_ms) {
  pollfd polled[2];
  nfds_t count = 0;
  for (const int fd : {out_, err_}) {
    if (fd >= 0) polled[count++] = {fd, POLLIN, 0};
  }
  if (count == 0 || poll(polled, count, timeout_ms) <= 0) return;
  char buffer[kChunkSize];
  for (int* fd : {&out_, &err_}) {
    if (*fd < 0) continue;
    for (;;) {
      const ssize_t n = read(*fd, buffer, sizeof buffer);
      if (n > 0) {
        (fd == &out_ ? result_.out : result_.err).append(buffer, static_cast<std::size_t>(n));
        continue;
      }
      if (n == 0 || (errno != EAGAIN && errno != EINTR)) close_fd(*fd);
      break;
    }
  }
}

bool RunningProgram::wait_for_output(std::string_view text) {
  const Clock::time_point deadline = Clock::now() + kRunTimeLimit;
  while (result_.out.find(text) == std::string::npos) {
    if (out_ < 0 || Clock::now() >= deadline) return false;
    read_outputs(10);
  }
  return true;
}

void RunningProgram::stop_reading_output() { close_fd(out_); }

bool RunningProgram::running() {
  if (!ended_ && waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
  return !ended_;
}

RunResult RunningProgram::finish() {
  close_fd(in_);
  const Clock::time_point deadline = Clock::now() + kRunTimeLimit;
  while ((out_ >= 0 || err_ >= 0) && Clock::now() < deadline) read_outputs(10);
  if (!ended_ && !wait_for_exit(pid_, deadline, status_)) {
    ADD_FAILURE() << "the program had not ended after " << kRunTimeLimit.count() << " seconds";
    return result_;
  }
  ended_ = true;
  result_.exit_status = WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
  return result_;
}

// An empty answer means that runs as FileAccess::kOrdinaryUser are possible; otherwise the text
// gives the reason why not.
std::string ordinary_user_unavailable_reason() {
  if (geteuid() != 0) return "";
  if (launcher_in_use()) {
    return "the tests run as root under a launcher: Wine opens every file in its server "
           "process, which keeps root's file access whatever the child drops";
  }
  // Tried in a throw-away child, since the bounding set of a process only ever shrinks.
  const pid_t child = fork();
  if (child == 0) _exit(drop_root_file_access() ? 0 : 1);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) < 0 || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    return "the tests run as root, and this machine does not let them drop root's file access "
           "for a child (Linux with CAP_SETPCAP is needed)";
  }
  return "";
}

std::string memory_limit_unavailable_reason() {
#if defined(__SANITIZE_ADDRESS__)
  // GCC defines the macro above, while Clang answers through __has_feature. Both tell how this
  // file is compiled, so the programs under test need the same setting for the answer to fit them.
  constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
  constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
  constexpr bool kAddressSanitizer = false;
#endif
  if (kAddressSanitizer) {
    return "AddressSanitizer reserves terabytes of address space for its shadow memory at start, "
           "so an instrumented program cannot run under an address-space limit";
  }
  if (launcher_in_use()) {
    return "the launcher reserves more address space at start than the limit allows (Wine "
           "aborts in virtual_init under RLIMIT_AS)";
  }
  return "";
}

bool launcher_in_use() { return !launcher_words().empty(); }

bool tools_under_wine() {
  const std::vector<std::string> words = launcher_words();
  // Only the first word's file name decides: /usr/bin/wine64 counts, while a wrapper that starts
  // Wine itself counts as a launcher but not as Wine.
  return !words.empty() && fs::path(words.front()).filename().string().starts_with("wine");
}

std::string system_line_end() { return tools_under_wine() ? "\r\n" : "\n"; }

std::string system_lines(std::span<const std::string_view> lines) {
  std::string text;
  for (const std::string_view line : lines) text.append(line).append(system_line_end());
  return text;
}

std::string help_of_tools_under_test(std::span<const std::string_view> lines,
                                     std::string_view windows_readme) {
  std::vector<std::string_view> shown(lines.begin(), lines.end());
  if (tools_under_wine()) {
    const auto last_blank = std::find(shown.rbegin(), shown.rend(), std::string_view{});
    shown.erase(last_blank.base(), shown.end());
    shown.push_back(windows_readme);
  } else if (const char* readme = std::getenv("TOPAS_TOOLS_TEST_INSTALLED_README")) {
    shown.back() = readme;
  }
  return system_lines(shown);
}

std::string reported_path(const fs::path& path) {
  if (!tools_under_wine()) return path.string();
  // Wine shows the root folder as drive Z, so /tmp/a/topas.out becomes Z:\tmp\a\topas.out.
  std::string windows_path = "Z:" + path.generic_string();
  std::replace(windows_path.begin(), windows_path.end(), '/', '\\');
  return windows_path;
}

fs::path topas2brisal_path() { return executable_path("TOPAS2BRISAL_EXE", TOPAS2BRISAL_EXE); }

fs::path hklextract_path() { return executable_path("HKLEXTRACT_EXE", HKLEXTRACT_EXE); }

ScopedVariable::ScopedVariable(const char* name, const std::string& value) : name_(name) {
  // The old value is copied before setenv, which may invalidate the pointer from getenv. A
  // variable that was unset leaves previous_ empty, and the destructor then removes it instead of
  // setting it to nothing.
  if (const char* previous = std::getenv(name)) previous_ = previous;
  setenv(name, value.c_str(), 1);
}

ScopedVariable::~ScopedVariable() {
  if (previous_) {
    setenv(name_, previous_->c_str(), 1);
  } else {
    unsetenv(name_);
  }
}

// The old permissions are read through path_ because path has been moved from, so path_ has to be
// declared before previous_ in the class.
ScopedPermissions::ScopedPermissions(fs::path path, fs::perms permissions)
    : path_(std::move(path)), previous_(fs::status(path_).permissions()) {
  fs::permissions(path_, permissions);
}

ScopedPermissions::~ScopedPermissions() {
  std::error_code ignored;
  fs::permissions(path_, previous_, ignored);
}

std::string crlf_lines(std::initializer_list<std::string_view> lines) {
  std::string joined;
  for (const std::string_view line : lines) {
    joined += line;
    joined += "\r\n";
  }
  return joined;
}

std::string repeated_lines(std::string_view line, int count) {
  std::string joined;
  for (int i = 0; i < count; ++i) joined.append(line).append("\r\n");
  return joined;
}

// Splits at CR LF only: a lone carriage return or line feed stays inside its line, and text after
// the last CR LF is dropped, so "a\r\nb" gives just "a".
std::vector<std::string> lines_of(std::string_view bytes) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < bytes.size();) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string_view::npos) break;
    lines.emplace_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

void expect_console_lines(std::string_view text, std::size_t columns) {
  std::string rejoined;
  for (const std::string& line : lines_of(text)) {
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    // Strictly shorter: with 80 columns the longest line allowed has 79 characters.
    EXPECT_LT(line.size(), columns) << line;
    rejoined += line + "\r\n";
  }
  // lines_of drops an unfinished last line silently; comparing the rejoined text with the original
  // brings it to light.
  EXPECT_EQ(rejoined, text) << "text after the last CR LF";
}

}  // namespace test_support
