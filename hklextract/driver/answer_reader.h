#pragma once
// An answer of the dialogue: from the command line while its answers last, then a line of
// standard input; a file name may be pasted in quotes.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "io/io_error.h"
#include "io/output_file.h"
#include "platform/console.h"
#include "platform/text_encoding.h"

namespace hkl {

// The marks with which Windows editors begin a file (PowerShell 5.1's > writes UTF-16 LE).
enum class AnswerEncoding {
  kBytes,  // as the bytes stand: UTF-8, or on Windows the ANSI code page
  kUtf16LittleEndian,
  kUtf16BigEndian,
};

enum class MarkMatch {
  kNoMark,      // the bytes begin the text itself
  kIncomplete,  // the bytes so far begin a mark; the next one tells
  kMark,        // a whole mark, to be skipped
};

struct MarkTest {
  MarkMatch match = MarkMatch::kNoMark;
  AnswerEncoding encoding = AnswerEncoding::kBytes;  // of a whole mark; UTF-8's gives kBytes
};

// Read one byte at a time while kIncomplete, so that no byte past a line end is waited for.
MarkTest test_byte_order_mark(std::string_view first_bytes);

// UTF-16 in `byte_order` turned into UTF-8 two bytes at a time, so that the usual line rules apply.
void decode_utf16_bytes(AnswerEncoding byte_order, platform::Utf16Decoder& decoder,
                        unsigned char first, unsigned char second, std::string& utf8);

// U+FFFD for a high surrogate still waiting and for a lone last byte.
void finish_utf16_bytes(platform::Utf16Decoder& decoder, bool lone_byte, std::string& utf8);

struct AnswerInput {
  bool started = false;
  AnswerEncoding encoding = AnswerEncoding::kBytes;
  platform::Utf16Decoder utf16;
  std::string pending;
  std::size_t next_pending = 0;
  bool input_ended = false;  // UTF-16: the end of the input has been decoded
};

struct DialogueInput {
  std::span<const std::string> from_command_line;
  AnswerInput piped;                   // a pipe or a file
  platform::ConsoleLinesAhead window;  // a console window
};

// The next answer of the command line, echoed as a typed answer shows; then a line of standard
// input, binary (one CR before the LF dropped); on Windows UTF-8, a pipe's bytes taken in the
// ANSI code page when they are not UTF-8. Its end is code 24, a failed read 39, at "CONIN$".
[[nodiscard]] std::optional<IoFailure> read_answer(DialogueInput& input, OutputFile& console,
                                                   std::string& answer);

// Pasted in quotes (" or ', as "Copy as path" or a drop gives it): what stands between them.
std::string_view name_between_quotes(std::string_view typed);

}  // namespace hkl
