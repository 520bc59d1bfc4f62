#pragma once
// The console and the files hklextract writes.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "io_error.h"

namespace hkl {

// A file is opened without being emptied and cut at its first record, so that one that gets none
// keeps its old contents; other runs that write it wait from the cut until it is flushed or
// closed. A failed write marks it failed, and it takes no more bytes.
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
  // A file the run does not go on to write is closed as it is: never removed by its name, which may
  // lead to another's file by then.
  ~OutputFile();
};

// In binary mode, so that CR LF reaches the console unchanged.
void open_console(OutputFile& console);

// Appends whole records (or a prompt); false when they, or the cut before them, failed.
bool write_bytes(OutputFile& file, std::string_view bytes);

// And lets other runs write the file again.
bool flush_output_file(OutputFile& file);

// The console is only flushed.
bool close_output_file(OutputFile& file);

// Held until the file is closed: what locks a pair of files is the lock of the first.
void lock_until_closed(OutputFile& file);

}  // namespace hkl
