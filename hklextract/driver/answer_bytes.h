#pragma once
// The bytes of the answers when standard input is a pipe or a file, as Windows editors and
// scripts save them: a byte order mark at the very start is skipped, and after a UTF-16 mark
// the whole input is handed on as the same characters in UTF-8.

#include <cstddef>
#include <string>

#include "byte_order_mark.h"
#include "utf16_decoder.h"

namespace hkl {

// How far standard input has been read: its encoding, once the start has told it, and the
// bytes decoded but not yet handed out.
struct AnswerInput {
  bool started = false;
  AnswerEncoding encoding = AnswerEncoding::kBytes;
  Utf16Decoder decoder;
  // Bytes handed out before the next read: those read at the start for a mark that was none,
  // or the UTF-8 of the UTF-16 characters decoded last.
  std::string pending;
  std::size_t next_pending = 0;
  bool input_ended = false;  // UTF-16: the end of the input has been decoded
};

// The next byte of the answers, or EOF at the end of the input or on a read failure (which
// std::ferror(stdin) then tells), as std::getc gives them. Standard input is in binary mode
// from the first read on, so that the line ends arrive as they were written.
int next_answer_byte(AnswerInput& input);

}  // namespace hkl
