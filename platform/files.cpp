/*
 * Decides whether two names or openings lead to one file. The system-specific code fills each
 * FileIdentity, calling contents_digest where numbers are doubtful; one_file then weighs those
 * facts, and one_target extends the comparison to files not yet made.
 */
#include "files.h"

#include <algorithm>

#include "files_internal.h"

namespace platform {

namespace {

constexpr std::int64_t kDigestWindow = std::int64_t{64} << 10;

}  // namespace

// FNV-1a: what it must do is tell two files apart where the file system's numbers cannot.
std::optional<std::uint64_t> contents_digest(NativeFile file, std::int64_t size) {
  std::uint64_t digest = 0xcbf29ce484222325u;
  char block[4096];
  const auto add = [&](std::int64_t from, std::int64_t to) {
    while (from < to) {
      const auto count = static_cast<std::size_t>(std::min(to - from, std::int64_t{sizeof block}));
      const std::int64_t read = read_native_at(file, from, block, count);
      // Zero means the file ends before `size`, perhaps cut meanwhile; going on would loop
      // forever.
      if (read <= 0) return false;
      for (std::int64_t i = 0; i < read; ++i) {
        digest ^= static_cast<unsigned char>(block[i]);
        digest *= 0x100000001b3u;
      }
      from += read;
    }
    return true;
  };
  // Up to 131072 bytes are hashed whole, so the windows never overlap; of 200000 bytes, 0 to 65536
  // and 134464 to 200000 count.
  const bool read = size <= 2 * kDigestWindow
                        ? add(0, size)
                        : add(0, kDigestWindow) && add(size - kDigestWindow, size);
  if (!read) return std::nullopt;
  return digest;
}

bool one_file(const FileIdentity& first, const FileIdentity& second) {
  if (first.device == second.device && first.index == second.index) return true;
  // One doubtful side is enough to go on to state and digest.
  if (!first.numbers_may_differ && !second.numbers_may_differ) return false;
  return first.state == second.state &&
         (!first.digest || !second.digest || *first.digest == *second.digest);
}

bool one_target(const NameTarget& first, const NameTarget& second) {
  using Kind = NameTarget::Kind;
  if (first.kind == Kind::kFile && second.kind == Kind::kFile) {
    return one_file(first.identity, second.identity);
  }
  // Here `identity` numbers the folder; kOther matches nothing, not even another kOther.
  return first.kind == Kind::kMissing && second.kind == Kind::kMissing &&
         first.identity.device == second.identity.device &&
         first.identity.index == second.identity.index && same_leaf(first, second);
}

}  // namespace platform
