// topas2brisal in_file out_file: writes a copy of a TOPAS input file in which every refinable
// reflection intensity is named INT1, INT2, ...

#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#endif

#include "fatal_report.h"
#include "naming_pass.h"

namespace {

// The console gets exactly the bytes written, CR LF included, on Windows too.
void use_binary_standard_streams() {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
}

// Opens the input; a folder counts as a file that cannot be opened, on every system.
bool open_input(std::ifstream& in, const char* path) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return false;
  in.open(path, std::ios::binary);
  return in.is_open();
}

}  // namespace

int main(int argc, char** argv) {
  using topas2brisal::fatal_report;
  use_binary_standard_streams();
  if (argc != 3) fatal_report("usage: topas2brisal in_file out_file \n", " ");
  const char* const in_path = argv[1];
  const char* const out_path = argv[2];

  std::ifstream in;
  if (!open_input(in, in_path)) fatal_report("can't open", in_path);
  // Emptying the output would destroy the input before a line of it is read.
  if (std::error_code error; std::filesystem::equivalent(in_path, out_path, error)) {
    fatal_report("can't open", out_path);
  }
  std::ofstream out(out_path, std::ios::binary | std::ios::trunc);
  if (!out.is_open()) fatal_report("can't open", out_path);

  switch (topas2brisal::run_naming_pass(in, out, std::cerr, in_path)) {
    case topas2brisal::PassOutcome::kCompleted:
      break;
    case topas2brisal::PassOutcome::kNoKeyword:
      fatal_report("No hkl_m_d_th2 topas keyword in", in_path);
    case topas2brisal::PassOutcome::kReadFailed:
      fatal_report("can't read", in_path);
    case topas2brisal::PassOutcome::kWriteFailed:
      fatal_report("can't write", out_path);
  }
  in.close();
  out.close();
  if (out.fail()) fatal_report("can't write", out_path);
  return 0;
}
