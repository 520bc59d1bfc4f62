#pragma once
// Output destinations of hklextract: the console and the files it writes.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace hkl {

// One destination of records. Files are created if missing and not emptied when opened; the
// first record written cuts off whatever the file held, so a file that receives records holds
// exactly the records of the run and one that receives none keeps its old contents. From that
// cut until the file is flushed or closed, other runs that write the same file wait. Never
// moved: the stream writes through its buffer. The fatal report needs no list of the open
// files: the exit that ends it writes out and closes every open stream.
struct OutputFile {
  std::FILE* stream = nullptr;
  std::string label;          // what reports show: the full path, or "CONOUT$" for the console
  int channel = 0;
  bool is_console = false;    // console records are flushed as each one ends
  bool old_contents_cut = false;
  bool locked = false;        // other runs wait to write the file while this one writes it
  bool created = false;       // the opening made the file: a new file, no other file of the run
  std::vector<char> buffer;   // the stream's buffer: records reach the file in large blocks
  std::string record;         // where each record is rendered before it is written

  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Closes a file still open, ignoring failures (the normal end calls close_output_file).
  ~OutputFile();
};

// Standard output, in binary mode so that CR LF reaches the console unchanged.
OutputFile& console_output();

// How a file's records reach it: through a large buffer, in few writes (the reflection file),
// or each write at once, for a file written in one piece of a few hundred bytes that needs no
// memory for a buffer (a run-parameter file).
enum class OutputBuffering { kLargeBlocks, kNone };

// Takes over a stream just opened for appending: gives it its buffer.
void attach_output_stream(OutputFile& file, std::FILE* stream,
                          OutputBuffering buffering = OutputBuffering::kLargeBlocks);

// Appends bytes that make up whole records (line ends included, or a prompt). A failed write
// ends the run with code 38.
void write_bytes(OutputFile& file, std::string_view bytes);

// Writes out what is buffered and keeps the file open, no longer keeping other runs from
// writing it; a failure ends the run with code 38.
void flush_output_file(OutputFile& file);

// Writes out what is buffered and closes (the console is only flushed); a failure ends the run
// with code 38.
void close_output_file(OutputFile& file);

// The identity of the open file when it is a file on disk (platform/files.h).
std::optional<platform::FileIdentity> identity_of(const OutputFile& file);

// Takes the lock of the open file before anything is cut or written, when it is a regular file,
// and holds it until the file is closed: another run taking it waits. What locks a pair of files
// is the lock of the first, held until the second is closed too.
void lock_until_closed(OutputFile& file);

// Closes a file that nothing was written to, ignoring failures, and leaves it as it is: a file
// the opening made stays, empty, since another run may have opened it meanwhile to write it, and
// a file is never removed by its name, which may lead to another's file by then.
void close_unwritten(OutputFile& file);

}  // namespace hkl
