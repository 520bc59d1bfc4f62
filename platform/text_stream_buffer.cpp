/*
 * Both write paths only append to pending_; sync alone passes it on and empties it.
 */
#include "text_stream_buffer.h"

#include "console_text.h"

namespace platform {

TextStreamBuffer::~TextStreamBuffer() { sync(); }

TextStreamBuffer::int_type TextStreamBuffer::overflow(int_type c) {
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    pending_.push_back(traits_type::to_char_type(c));
  }
  return traits_type::not_eof(c);
}

std::streamsize TextStreamBuffer::xsputn(const char* text, std::streamsize count) {
  pending_.append(text, static_cast<std::size_t>(count));
  return count;
}

int TextStreamBuffer::sync() {
  const bool written = write_text(stream_, pending_) && std::fflush(stream_) == 0;
  // Cleared even when the write failed, so the next flush or the destructor does not send the same
  // text again.
  pending_.clear();
  return written ? 0 : -1;
}

}  // namespace platform
