#include "output_file.h"

#include "fatal_report.h"
#include "platform/console.h"
#include "platform/files.h"

namespace hkl {
namespace {

// Large enough that a whole reflection file (5000 records of 118 bytes) needs few writes.
constexpr std::size_t kFileBufferSize = std::size_t{1} << 18;

// Lets other runs write the file again; its buffer must have been written out.
void give_up_lock(OutputFile& file) {
  if (file.locked) platform::unlock_file(file.stream);
  file.locked = false;
}

// Closes the file (the console is only flushed); true when everything buffered was written.
bool release(OutputFile& file) {
  const bool flushed = std::fflush(file.stream) == 0;
  if (file.is_console) return flushed;
  give_up_lock(file);
  // Flushed first: not every C library's fclose reports a failure to write out its buffer
  // (Wine's does not).
  const bool closed = std::fclose(file.stream) == 0;
  file.stream = nullptr;
  return flushed && closed;
}

[[noreturn]] void report_write_failure(const OutputFile& file) {
  fatal_io_report(IoError::kWriteFailed, file.channel, file.label);
}

// The first record of a run ends the file after itself. The file was opened for appending, so
// emptying it now puts that record at its start. Only a regular file has contents to cut; a
// device such as the null device is written as it is. The file is cut through the open file,
// not by its name, which may meanwhile belong to another file. Another run writing the same
// file at once waits for the lock, taken here and held until this run's records are all
// written, so the file ends up as the one run's or the other's, whole. Where the file system
// keeps no locks the file is written all the same.
void cut_old_contents(OutputFile& file) {
  file.old_contents_cut = true;
  if (!platform::is_regular_file(file.stream)) return;
  if (!file.locked) file.locked = platform::lock_file(file.stream);
  if (!platform::truncate_to_empty(file.stream)) report_write_failure(file);
}

}  // namespace

OutputFile::~OutputFile() {
  if (stream != nullptr) release(*this);
}

OutputFile& console_output() {
  // One of the program's two mutable globals: standard output is one for the whole process, and
  // every report, prompt and menu, from anywhere in the run, goes through its one buffer.
  static OutputFile console;
  if (console.stream == nullptr) {
    platform::set_binary_mode(stdout);
    console.label = kConsoleOutputLabel;
    console.channel = kConsoleOutputChannel;
    console.is_console = true;
    console.old_contents_cut = true;  // the console has no old contents
    console.stream = stdout;
  }
  return console;
}

void attach_output_stream(OutputFile& file, std::FILE* stream, OutputBuffering buffering) {
  file.stream = stream;
  file.old_contents_cut = false;
  if (buffering == OutputBuffering::kLargeBlocks) {
    file.buffer.resize(kFileBufferSize);
    std::setvbuf(stream, file.buffer.data(), _IOFBF, file.buffer.size());
  } else {
    std::setvbuf(stream, nullptr, _IONBF, 0);
  }
}

void write_bytes(OutputFile& file, std::string_view bytes) {
  if (!file.old_contents_cut) cut_old_contents(file);
  // A console window shows the characters of names as typed (platform/console.h).
  const bool written = file.is_console
                           ? platform::write_text(file.stream, bytes)
                           : std::fwrite(bytes.data(), 1, bytes.size(), file.stream) == bytes.size();
  if (!written) report_write_failure(file);
  // A console record must be on the screen before the program waits for the answer to it.
  if (file.is_console && std::fflush(file.stream) != 0) report_write_failure(file);
}

void flush_output_file(OutputFile& file) {
  if (std::fflush(file.stream) != 0) report_write_failure(file);
  give_up_lock(file);
}

void close_output_file(OutputFile& file) {
  if (file.stream == nullptr) return;
  if (!release(file)) report_write_failure(file);
}

std::optional<platform::FileIdentity> identity_of(const OutputFile& file) {
  platform::FileIdentity identity;
  if (file.stream == nullptr || !platform::disk_file_identity(file.stream, identity)) {
    return std::nullopt;
  }
  return identity;
}

void lock_until_closed(OutputFile& file) {
  if (!file.locked && platform::is_regular_file(file.stream)) {
    file.locked = platform::lock_file(file.stream);
  }
}

void close_unwritten(OutputFile& file) {
  if (file.stream != nullptr) release(file);
}

}  // namespace hkl
