#include "answer_bytes.h"

#include <cstddef>
#include <cstdio>
#include <string>

#include "platform/console.h"

namespace hkl {
namespace {

// Reads the start of the input one byte at a time while it may be a mark, never further.
void start_reading(AnswerInput& input) {
  input.started = true;
  platform::set_binary_mode(stdin);
  for (;;) {
    const MarkTest test = test_byte_order_mark(input.pending);
    if (test.match == MarkMatch::kNoMark) return;
    if (test.match == MarkMatch::kMark) {
      input.encoding = test.encoding;
      input.decoder.byte_order = test.encoding;
      input.pending.clear();
      return;
    }
    const int c = std::getc(stdin);
    if (c == EOF) return;
    input.pending.push_back(static_cast<char>(c));
  }
}

// Decodes UTF-16 until at least one UTF-8 byte is pending; false at the end of the input.
bool decode_more(AnswerInput& input) {
  input.pending.clear();
  input.next_pending = 0;
  while (input.pending.empty()) {
    if (input.input_ended) return false;
    const int first = std::getc(stdin);
    const int second = first == EOF ? EOF : std::getc(stdin);
    if (second == EOF) {
      finish_utf16(input.decoder, first != EOF, input.pending);
      input.input_ended = true;
    } else {
      decode_utf16_unit(input.decoder, static_cast<unsigned char>(first),
                        static_cast<unsigned char>(second), input.pending);
    }
  }
  return true;
}

}  // namespace

int next_answer_byte(AnswerInput& input) {
  if (!input.started) start_reading(input);
  if (input.next_pending == input.pending.size()) {
    if (input.encoding == AnswerEncoding::kBytes) return std::getc(stdin);
    if (!decode_more(input)) return EOF;
  }
  return static_cast<unsigned char>(input.pending[input.next_pending++]);
}

}  // namespace hkl
