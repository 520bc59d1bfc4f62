#pragma once
// The console and the files hklextract writes.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io_error.h"
#include "platform/files.h"

namespace hkl {

// One destination of records. A file is opened without being emptied; the first record cuts off
// whatever it held, so that a file that gets no record keeps its old contents. From that cut until
// it is flushed or closed, other runs that write it wait. A write that fails marks the file
// failed, and a failed file takes no more bytes. Never moved: the stream writes through `buffer`.
struct OutputFile {
  std::FILE* stream = nullptr;
  std::string label;  // the full path, or "CONOUT$" for the console
  int channel = 0;
  bool is_console = false;  // console records are flushed as each one ends
  bool old_contents_cut = false;
  bool locked = false;
  bool created = false;  // the opening made the file: a new file, no other file of the run
  bool failed = false;
  std::vector<char> buffer;
  std::string record;  // where each record is made before it is written

  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Closes a file still open, ignoring failures: a file the run does not go on to write is left as
  // it is, since a file is never removed by its name, which may lead to another's file by then.
  ~OutputFile();
};

// Standard output, in binary mode so that CR LF reaches the console unchanged.
void open_console(OutputFile& console);

// A large buffer for a file of many records; none for one written in a single piece, which then
// needs no memory for a buffer.
enum class OutputBuffering { kLargeBlocks, kNone };

// Takes over a stream just opened for appending.
void attach_output_stream(OutputFile& file, std::FILE* stream,
                          OutputBuffering buffering = OutputBuffering::kLargeBlocks);

// Appends whole records (or a prompt); false when they, or the cut before them, failed.
bool write_bytes(OutputFile& file, std::string_view bytes);

// Writes out what is buffered and lets other runs write the file again; false on failure.
bool flush_output_file(OutputFile& file);

// Writes out what is buffered and closes (the console is only flushed); false on failure.
bool close_output_file(OutputFile& file);

// The report of a failed write: code 38 at the file's unit.
IoFailure write_failure(const OutputFile& file);

// The identity of the open file when it is a file on disk (platform/files.h).
std::optional<platform::FileIdentity> identity_of(const OutputFile& file);

// Takes the lock of a regular file before anything is cut or written, and holds it until the
// file is closed: what locks a pair of files is the lock of the first.
void lock_until_closed(OutputFile& file);

}  // namespace hkl
