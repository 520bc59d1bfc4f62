#pragma once
// Output destinations of hklextract: the console and the files it writes.

#include <cstdio>
#include <string>
#include <string_view>

namespace hkl {

// One destination of records. Files are created if missing and not emptied when opened; the
// first record written cuts off whatever the file held, so a file that receives records holds
// exactly the records of the run and one that receives none keeps its old contents.
// Registered while open, so that the fatal report can flush and close it; never moved.
struct OutputFile {
  std::FILE* stream = nullptr;
  std::string open_path;      // the name used for opening (blanks around the typed name removed)
  std::string label;          // what reports show: the full path, or "CONOUT$" for the console
  int channel = 0;
  bool is_console = false;    // console records are flushed as each one ends
  bool old_contents_cut = false;

  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();
};

// Standard output, in binary mode so that CR LF reaches the console unchanged.
OutputFile& console_output();

// Appends bytes that make up whole records (line ends included, or a prompt). A failed write
// ends the run with code 38.
void write_bytes(OutputFile& file, std::string_view bytes);

// Writes out what is buffered and closes; a failure ends the run with code 38.
void close_output_file(OutputFile& file);

// Flushes and closes every open output file, ignoring failures; used on the way out.
void close_all_output_files() noexcept;

}  // namespace hkl
