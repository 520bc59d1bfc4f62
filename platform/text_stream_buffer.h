#pragma once
// A standard stream as a C++ output stream whose text reaches a console window as characters.

#include <cstdio>
#include <streambuf>
#include <string>

namespace platform {

// Collects what is written and hands it to write_text (console_text.h) at every flush, so that
// each flushed line of UTF-8 reaches a console window whole. What is still unflushed goes when
// the buffer goes away.
class TextStreamBuffer : public std::streambuf {
 public:
  explicit TextStreamBuffer(std::FILE* stream) : stream_(stream) {}
  ~TextStreamBuffer() override;
  TextStreamBuffer(const TextStreamBuffer&) = delete;
  TextStreamBuffer& operator=(const TextStreamBuffer&) = delete;

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;

 private:
  std::FILE* stream_;
  std::string pending_;
};

}  // namespace platform
