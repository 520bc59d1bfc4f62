#pragma once
// A folder that looks names up without regard to case (macOS's APFS, FAT and exFAT sticks, WSL's
// /mnt/c, Samba shares), mounted for a test through a small FUSE file system
// (case_insensitive_folder.py) that mirrors a scratch folder.

#include <filesystem>
#include <string>

#include "process_harness.h"

namespace test_support {

// How the mounted folder numbers its files: by the backing folder's inode numbers, or by numbers
// the kernel gives each name it meets (FUSE without inode numbers of its own, as libfuse's
// default and sshfs give them), so that a hard link or another spelling of one file shows
// another inode number.
enum class FuseNumbers { kBackingFolder, kKernel };

// The backing folder mounted case-insensitively, for the life of the object. Where /dev/fuse is
// missing or the folder cannot be mounted, skip_reason() says why.
class CaseInsensitiveMount {
 public:
  explicit CaseInsensitiveMount(FuseNumbers numbers = FuseNumbers::kBackingFolder);
  ~CaseInsensitiveMount();
  CaseInsensitiveMount(const CaseInsensitiveMount&) = delete;
  CaseInsensitiveMount& operator=(const CaseInsensitiveMount&) = delete;

  const std::string& skip_reason() const { return skip_reason_; }
  const ScratchDir& backing() const { return backing_; }
  const std::filesystem::path& folder() const { return mount_.path(); }

 private:
  ScratchDir log_;
  ScratchDir backing_;
  ScratchDir mount_;
  int pid_ = 0;
  std::string skip_reason_;
};

}  // namespace test_support
