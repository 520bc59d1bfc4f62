/*
 * Refills a stream from a C file, one block at a time.
 */
#include "input_file_buffer.h"

#include <ios>

namespace topas2brisal {

InputFileBuffer::~InputFileBuffer() { std::fclose(file_); }

InputFileBuffer::int_type InputFileBuffer::underflow() {
  const std::size_t count = std::fread(buffer_, 1, sizeof buffer_, file_);
  if (count == 0) {
    // fread gives 0 at the end of the file and on an error alike; only ferror tells them apart.
    if (std::ferror(file_)) throw std::ios_base::failure("the input file cannot be read");
    return traits_type::eof();
  }
  setg(buffer_, buffer_, buffer_ + count);
  return traits_type::to_int_type(buffer_[0]);
}

}  // namespace topas2brisal
