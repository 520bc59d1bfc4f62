// File systems whose inode or device numbers do not follow the file: a folder of another machine
// mounted by sshfs (here the machine itself, over loopback), whose numbers the kernel makes for
// each name it meets and whose times are whole seconds; and overlayfs, whose merged folder shows
// a file of its lower folder on another device. A hard link, or one file through both folders,
// is still one file to the run, which refuses it before anything is made, changed or cut; files
// that only share a size and a second stay files of their own. Each case checks the console, the
// exit status and every file afterwards. Skipped, with the reason, where the machine cannot mount
// such a folder.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "table_case.h"
#include "topas_fixture.h"

extern char** environ;

namespace driver_test {
namespace {

using test_support::PrintTo;

namespace fs = std::filesystem;
using test_support::crlf_lines;
using test_support::Entries;
using test_support::RunResult;
using test_support::ScratchDir;

using Clock = std::chrono::steady_clock;

// The program's full path when it is on the PATH (or is one), else empty.
std::string program_path(const std::string& name) {
  if (name.find('/') != std::string::npos) return fs::exists(name) ? name : "";
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/bin:/bin";
  for (std::size_t start = 0; start <= folders.size();) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const fs::path candidate = fs::path(folders.substr(start, end - start)) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = end + 1;
  }
  return "";
}

// A child started with the words, its standard output and error into `log`; 0 when it cannot be.
pid_t spawn(const std::vector<std::string>& words, const fs::path& log) {
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

void stop(pid_t& pid) {
  if (pid == 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  pid = 0;
}

bool ended(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, WNOHANG) == pid;
}

// Waits until `folder` is on another device than the folder it is in: mounted.
bool wait_until_mounted(const fs::path& folder, pid_t mounter) {
  struct stat parent = {};
  stat(folder.parent_path().c_str(), &parent);
  const auto deadline = Clock::now() + std::chrono::seconds(15);
  while (Clock::now() < deadline) {
    struct stat mounted = {};
    if (stat(folder.c_str(), &mounted) == 0 && mounted.st_dev != parent.st_dev) return true;
    if (mounter != 0 && ended(mounter)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

void unmount(const fs::path& folder) {
  const std::string quoted = "'" + folder.string() + "'";
  const std::string command =
      "{ fusermount3 -u " + quoted + " || fusermount -u " + quoted + " || umount " + quoted +
      "; } >/dev/null 2>&1";
  [[maybe_unused]] const int ignored = std::system(command.c_str());
}

bool accepts_connections(int port) {
  const int socket_fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool connected =
      connect(socket_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(socket_fd);
  return connected;
}

// A folder of this machine mounted through sshfs from an SSH server of the test's own, on
// 127.0.0.1 only, at an unusual port, with keys made for the test; for the life of the object.
class SshfsMount {
 public:
  SshfsMount() {
    const std::string sshd = program_path("/usr/sbin/sshd");
    const std::string sshfs = program_path("sshfs");
    const std::string keygen = program_path("ssh-keygen");
    if (!fs::exists("/dev/fuse")) {
      skip_reason_ = "no /dev/fuse on this machine";
      return;
    }
    if (sshd.empty() || sshfs.empty() || keygen.empty()) {
      skip_reason_ = "sshfs or the OpenSSH server is not installed (Debian: sshfs, openssh-server)";
      return;
    }
    const fs::path keys = keys_.path();
    for (const char* key : {"host_key", "client_key"}) {
      const std::string command = "'" + keygen + "' -q -t ed25519 -N '' -f '" +
                                  (keys / key).string() + "' >/dev/null 2>&1";
      if (std::system(command.c_str()) != 0) {
        skip_reason_ = "ssh-keygen could not make a key";
        return;
      }
    }
    fs::copy_file(keys / "client_key.pub", keys / "authorized_keys");
    // Where sshd started by root puts its unprivileged part.
    if (geteuid() == 0) fs::create_directories("/run/sshd");
    const passwd* user = getpwuid(geteuid());
    if (user == nullptr) {
      skip_reason_ = "no name for this user";
      return;
    }
    // A port of its own: another run of the tests may hold the first one tried.
    for (int attempt = 0; attempt < 20 && server_ == 0; ++attempt) {
      const int port = 42000 + static_cast<int>((getpid() + attempt * 97) % 9000);
      std::ofstream(keys / "sshd_config")
          << "ListenAddress 127.0.0.1\nPort " << port << "\nHostKey " << (keys / "host_key").string()
          << "\nAuthorizedKeysFile " << (keys / "authorized_keys").string()
          << "\nStrictModes no\nPasswordAuthentication no\nKbdInteractiveAuthentication no\n"
             "PermitRootLogin prohibit-password\nUsePAM no\nSubsystem sftp internal-sftp\n";
      server_ = spawn({sshd, "-D", "-e", "-f", (keys / "sshd_config").string()}, keys / "sshd.log");
      const auto deadline = Clock::now() + std::chrono::seconds(5);
      while (server_ != 0 && !accepts_connections(port)) {
        if (ended(server_) || Clock::now() > deadline) {
          stop(server_);
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      port_ = port;
    }
    if (server_ == 0) {
      skip_reason_ = "the test's SSH server could not be started on 127.0.0.1";
      return;
    }
    client_ = spawn({sshfs, "-f", "-p", std::to_string(port_), "-o",
                     "IdentityFile=" + (keys / "client_key").string() +
                         ",StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null,BatchMode=yes",
                     std::string(user->pw_name) + "@127.0.0.1:" + remote_.path().string(),
                     mount_.path().string()},
                    keys / "sshfs.log");
    if (client_ == 0 || !wait_until_mounted(mount_.path(), client_)) {
      stop(client_);
      skip_reason_ = "sshfs could not mount the folder over loopback";
    }
  }
  ~SshfsMount() {
    if (client_ != 0) {
      unmount(mount_.path());
      stop(client_);
    }
    stop(server_);
  }
  SshfsMount(const SshfsMount&) = delete;
  SshfsMount& operator=(const SshfsMount&) = delete;

  const std::string& skip_reason() const { return skip_reason_; }
  // The folder as the other machine holds it, and as it is mounted here.
  const ScratchDir& remote() const { return remote_; }
  const fs::path& folder() const { return mount_.path(); }

 private:
  ScratchDir keys_;
  ScratchDir remote_;
  ScratchDir mount_;
  pid_t server_ = 0;
  pid_t client_ = 0;
  int port_ = 0;
  std::string skip_reason_;
};

// The refusal of a reflection file; a name that does not fit beside the text on an 80-column
// console line (a full path) starts the next line.
std::string refused(std::string_view text, std::string_view name = {}) {
  const std::string line = std::string(text) + std::string(name);
  if (line.size() <= 80) {
    return crlf_lines({"  ", " ---------ERROR----------", line,
                       " give it another name and run this program again."});
  }
  return crlf_lines({"  ", " ---------ERROR----------", text, " " + std::string(name),
                     " give it another name and run this program again."});
}

constexpr std::string_view kOldParameterInput = "an older parameter_input.asc\r\n";
constexpr std::string_view kOldAdvanced = "an older advanced.asc\r\n";

// Gives every file of the folder one modification time, to the second, as a run that wrote them
// all within one second leaves them on sshfs.
void set_one_time(const ScratchDir& folder) {
  const utimbuf times = {1700000000, 1700000000};
  for (const auto& entry : fs::directory_iterator(folder.path())) utime(entry.path().c_str(), &times);
}

struct RemoteCase {
  std::string_view what;
  Entries files;  // besides topas.out
  std::vector<std::pair<std::string, std::string>> hard_links;  // name, file it links
  std::string reflection_name;
  int exit_status;
  std::string out_after_prompts;
  Entries made;
};

class SshfsFolder : public ::testing::TestWithParam<RemoteCase> {};

TEST_P(SshfsFolder, TellsOneFileFromTwo) {
  const RemoteCase& c = GetParam();
  if (test_support::launcher_in_use()) GTEST_SKIP() << "a folder of this system's sshfs";
  const SshfsMount mount;
  if (!mount.skip_reason().empty()) GTEST_SKIP() << mount.skip_reason();
  Entries before = c.files;
  before["topas.out"] = join(standard::lines());
  mount.remote().make_entries(before);
  for (const auto& [name, target] : c.hard_links) {
    fs::create_hard_link(mount.remote().file(target), mount.remote().file(name));
    before[name] = before.at(target);
  }
  set_one_time(mount.remote());
  const RunResult result =
      test_support::run_program(test_support::hklextract_path(), {},
                                "topas.out\n" + c.reflection_name + "\no\n", mount.folder());

  Entries after = before;
  for (const auto& [name, bytes] : c.made) after[name] = bytes;
  expect_whole_run(result, mount.remote(),
                   {c.exit_status, both_prompts() + c.out_after_prompts, "", after});
}

INSTANTIATE_TEST_SUITE_P(
    Links, SshfsFolder,
    ::testing::Values(
        RemoteCase{"reflection_file_a_hard_link_of_the_topas_file",
                   {{"parameter_input.asc", std::string(kOldParameterInput)},
                    {"advanced.asc", std::string(kOldAdvanced)}},
                   {{"link.out", "topas.out"}}, "link.out", 1,
                   refused(" The HKL file is the TOPAS file itself: ", "link.out"), {}},
        RemoteCase{"run_parameter_files_hard_links_of_each_other",
                   {{"parameter_input.asc", std::string(kOldParameterInput)}},
                   {{"advanced.asc", "parameter_input.asc"}}, "out.hkl", 1,
                   crlf_lines({"  ", " ---------ERROR----------",
                               " parameter_input.asc and advanced.asc in this folder are one file;",
                               " remove one of them or run this program in another folder."}),
                   {}},
        // One size and one second: only the contents tell them apart.
        RemoteCase{"files_of_one_size_and_one_second",
                   {{"parameter_input.asc", std::string(kOldAdvanced.size(), 'p')},
                    {"advanced.asc", std::string(kOldAdvanced.size(), 'a')},
                    {"out.hkl", std::string(kOldAdvanced.size(), 'r')}},
                   {}, "out.hkl", 0, crystal_system_menu(),
                   {{"out.hkl", standard::records()},
                    {"parameter_input.asc", expected_parameter_input("out.hkl", 'o')},
                    {"advanced.asc", standard_advanced()}}}),
    ::testing::PrintToStringParamName());

// An overlayfs of a lower and an upper folder, mounted for the life of the object.
class OverlayMount {
 public:
  OverlayMount() {
    const std::string options = "lowerdir=" + lower_.path().string() +
                                ",upperdir=" + upper_.path().string() +
                                ",workdir=" + work_.path().string();
    const std::string command = "mount -t overlay overlay -o '" + options + "' '" +
                                merged_.path().string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0 || !wait_until_mounted(merged_.path(), 0)) {
      skip_reason_ = "this machine does not let the tests mount an overlayfs (root and the overlay "
                     "file system are needed)";
    }
  }
  ~OverlayMount() {
    if (skip_reason_.empty()) unmount(merged_.path());
  }
  OverlayMount(const OverlayMount&) = delete;
  OverlayMount& operator=(const OverlayMount&) = delete;

  const std::string& skip_reason() const { return skip_reason_; }
  const ScratchDir& lower() const { return lower_; }
  const ScratchDir& upper() const { return upper_; }
  const fs::path& merged() const { return merged_.path(); }

 private:
  ScratchDir lower_;
  ScratchDir upper_;
  ScratchDir work_;
  ScratchDir merged_;
  std::string skip_reason_;
};

// The TOPAS output seen through the merged folder, typed as the reflection file through the lower
// one, and the other way round: one file, on two devices.
TEST(OverlayFolder, OneFileThroughTheMergedAndTheLowerFolderIsRefused) {
  if (test_support::launcher_in_use()) GTEST_SKIP() << "a folder of this system's overlayfs";
  const OverlayMount mount;
  if (!mount.skip_reason().empty()) GTEST_SKIP() << mount.skip_reason();
  const Entries lower = {{"topas.out", join(standard::lines())}};
  mount.lower().make_entries(lower);
  const std::string through_lower = mount.lower().file("topas.out").string();
  struct Run {
    std::string topas;
    std::string reflection;
  };
  for (const Run& run : {Run{"topas.out", through_lower}, Run{through_lower, "topas.out"}}) {
    SCOPED_TRACE(run.topas + " and " + run.reflection);
    const RunResult result =
        test_support::run_program(test_support::hklextract_path(), {},
                                  run.topas + "\n" + run.reflection + "\no\n", mount.merged());
    expect_whole_run(
        result, mount.lower(),
        {1, both_prompts() + refused(" The HKL file is the TOPAS file itself: ", run.reflection),
         "", lower});
    EXPECT_EQ(mount.upper().entries(), Entries{});
  }
}

}  // namespace
}  // namespace driver_test
