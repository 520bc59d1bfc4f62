/*
 * Hands characters straight to the C library's stream and sets up no put area, so what waits to be
 * written waits in stdio until sync or close.
 */
#include "output_file_buffer.h"

namespace topas2brisal {

OutputFileBuffer::~OutputFileBuffer() { close(); }

bool OutputFileBuffer::close() {
  if (file_ == nullptr) return true;
  const bool closed = std::fclose(file_) == 0;
  // Cleared even when fclose fails, so that the destructor's call after an explicit close doesn't
  // close twice.
  file_ = nullptr;
  return closed;
}

OutputFileBuffer::int_type OutputFileBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  return std::fputc(c, file_) == EOF ? traits_type::eof() : c;
}

std::streamsize OutputFileBuffer::xsputn(const char* text, std::streamsize count) {
  return static_cast<std::streamsize>(std::fwrite(text, 1, static_cast<std::size_t>(count), file_));
}

int OutputFileBuffer::sync() { return std::fflush(file_) == 0 ? 0 : -1; }

}  // namespace topas2brisal
