#include "output_file.h"

#include "platform/console.h"
#include "platform/files.h"

namespace hkl {
namespace {

void give_up_lock(OutputFile& file) {
  if (file.locked) platform::unlock_file(file.stream);
  file.locked = false;
}

bool release(OutputFile& file) {
  const bool flushed = std::fflush(file.stream) == 0;
  if (file.is_console) return flushed;
  give_up_lock(file);
  // Flushed first: not every C library's fclose reports a failed write of its buffer (Wine's).
  const bool closed = std::fclose(file.stream) == 0;
  file.stream = nullptr;
  return flushed && closed;
}

// Cut through the open file, never by its name, which may lead to another file by now, and under
// the lock, so that of two runs writing one file one waits. A device is written as it is.
bool cut_old_contents(OutputFile& file) {
  file.old_contents_cut = true;
  if (!platform::is_regular_file(file.stream)) return true;
  if (!file.locked) file.locked = platform::lock_file(file.stream);
  return platform::truncate_to_empty(file.stream);
}

bool succeeded(OutputFile& file, bool written) {
  if (!written) file.failed = true;
  return written;
}

}  // namespace

OutputFile::~OutputFile() {
  if (stream != nullptr) release(*this);
}

void open_console(OutputFile& console) {
  platform::set_binary_mode(stdout);
  console.label = kConsoleOutputLabel;
  console.channel = kConsoleOutputChannel;
  console.is_console = true;
  console.old_contents_cut = true;
  console.stream = stdout;
}

bool write_bytes(OutputFile& file, std::string_view bytes) {
  if (file.failed || (!file.old_contents_cut && !succeeded(file, cut_old_contents(file)))) {
    return false;
  }
  // A console window shows names as typed; a record is on the screen before its answer is read.
  const bool written = file.is_console
                           ? platform::write_text(file.stream, bytes) && std::fflush(file.stream) == 0
                           : std::fwrite(bytes.data(), 1, bytes.size(), file.stream) == bytes.size();
  return succeeded(file, written);
}

bool flush_output_file(OutputFile& file) {
  const bool flushed = succeeded(file, !file.failed && std::fflush(file.stream) == 0);
  give_up_lock(file);
  return flushed;
}

bool close_output_file(OutputFile& file) {
  return file.stream == nullptr || succeeded(file, release(file) && !file.failed);
}

void lock_until_closed(OutputFile& file) {
  if (!file.locked && platform::is_regular_file(file.stream)) {
    file.locked = platform::lock_file(file.stream);
  }
}

}  // namespace hkl
