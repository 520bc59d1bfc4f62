#pragma once
// The input file as a stream buffer whose read errors reach the stream on every standard library.

#include <cstdio>
#include <streambuf>

namespace topas2brisal {

// Reads an open file through the C library and throws when a read fails, which the reading of
// a line turns into badbit. std::filebuf cannot stand here: libstdc++'s throws likewise, but
// libc++'s ends the input at a read error as at the end of the file, so that a failing file
// would pass for a shorter one. Closes the file when it goes.
class InputFileBuffer : public std::streambuf {
 public:
  explicit InputFileBuffer(std::FILE* file) : file_(file) {}
  ~InputFileBuffer() override;
  InputFileBuffer(const InputFileBuffer&) = delete;
  InputFileBuffer& operator=(const InputFileBuffer&) = delete;

 protected:
  int_type underflow() override;

 private:
  std::FILE* file_;
  char buffer_[1 << 16];
};

}  // namespace topas2brisal
