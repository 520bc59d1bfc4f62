#pragma once
// The named copy's open file as a stream buffer, for the pass to write its lines to.

#include <cstdio>
#include <streambuf>

namespace topas2brisal {

// Writes through the C library to a file opened by platform (opened, compared with the input and
// only then cut), each flush reaching the file. Closes the file when it goes.
class OutputFileBuffer : public std::streambuf {
 public:
  explicit OutputFileBuffer(std::FILE* file) : file_(file) {}
  ~OutputFileBuffer() override;
  OutputFileBuffer(const OutputFileBuffer&) = delete;
  OutputFileBuffer& operator=(const OutputFileBuffer&) = delete;

  // Closes the file now; false when what was written did not all reach it.
  bool close();

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;

 private:
  std::FILE* file_;
};

}  // namespace topas2brisal
