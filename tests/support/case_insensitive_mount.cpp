#include "case_insensitive_mount.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

extern char** environ;

namespace test_support {
namespace {

namespace fs = std::filesystem;

// The last line of `text` that holds more than blanks (a Python error ends with its message).
std::string last_line(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  if (text.empty()) return "it said nothing";
  const std::size_t line_end = text.rfind('\n');
  return line_end == std::string::npos ? text : text.substr(line_end + 1);
}

}  // namespace

CaseInsensitiveMount::CaseInsensitiveMount(FuseNumbers numbers) {
  if (!fs::exists("/dev/fuse")) {
    skip_reason_ = "no /dev/fuse on this machine";
    return;
  }
  const std::string script = CASE_INSENSITIVE_FOLDER;
  const std::string backing = backing_.path().string();
  const std::string mount = mount_.path().string();
  std::vector<char*> arguments = {const_cast<char*>("/usr/bin/python3"),
                                  const_cast<char*>(script.c_str())};
  if (numbers == FuseNumbers::kKernel) arguments.push_back(const_cast<char*>("--kernel-numbers"));
  for (const std::string* name : {&backing, &mount}) {
    arguments.push_back(const_cast<char*>(name->c_str()));
  }
  arguments.push_back(nullptr);
  // What the file system says when it cannot mount (fusepy missing, no right to mount) is kept
  // for the reason of the skip.
  const std::string log = log_.file("mount.log").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, arguments[0], &actions, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    skip_reason_ = "/usr/bin/python3 cannot be started";
    return;
  }
  pid_ = pid;
  // Mounted once the folder is on another device than the folder it is in. A file system that
  // cannot mount ends; one that is slow to start on a busy machine is waited for.
  struct stat parent = {};
  stat(mount_.path().parent_path().c_str(), &parent);
  const auto deadline = std::chrono::steady_clock::now() + kRunTimeLimit;
  while (std::chrono::steady_clock::now() < deadline) {
    struct stat folder = {};
    if (stat(mount.c_str(), &folder) == 0 && folder.st_dev != parent.st_dev) return;
    if (int status = 0; waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = 0;
      skip_reason_ = "the case-insensitive folder could not be mounted (python3-fusepy, FUSE): " +
                     last_line(log_.read("mount.log"));
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  skip_reason_ = "the case-insensitive folder was neither mounted nor refused within " +
                 std::to_string(kRunTimeLimit.count()) + " seconds";
}

CaseInsensitiveMount::~CaseInsensitiveMount() {
  if (pid_ == 0) return;
  const std::string folder = "'" + mount_.path().string() + "'";
  const std::string unmount = "{ fusermount3 -u " + folder + " || fusermount -u " + folder +
                              " || umount " + folder + "; } 2>/dev/null";
  if (std::system(unmount.c_str()) != 0) kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

}  // namespace test_support
