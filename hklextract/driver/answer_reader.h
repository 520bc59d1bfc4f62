#pragma once
// An answer of the dialogue: from the command line while its answers last, then a line of
// standard input, typed at a console window or read from a pipe or a file, which may begin with
// a byte order mark and be UTF-16; a file name may be pasted in quotes.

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

// The byte order marks of Windows editors (Notepad's "UTF-8 with BOM", "UTF-16 LE" and
// "UTF-16 BE"; PowerShell 5.1's > writes UTF-16 LE): at the start of the answers they tell how
// the answers are encoded.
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

// What the first bytes say, read one at a time while kIncomplete (so is no byte at all), so
// that no byte beyond a line end is waited for.
MarkTest test_byte_order_mark(std::string_view first_bytes);

// UTF-16 answers turned into UTF-8 two bytes at a time, so that the usual line rules apply.
struct Utf16Answers {
  AnswerEncoding byte_order = AnswerEncoding::kUtf16LittleEndian;
  platform::Utf16Decoder decoder;
};

// Appends the UTF-8 of the characters that the next code unit completes (its bytes as read).
void decode_utf16_bytes(Utf16Answers& answers, unsigned char first, unsigned char second,
                        std::string& utf8);

// At the end of the input: U+FFFD for a high surrogate still waiting and for a lone last byte.
void finish_utf16_bytes(Utf16Answers& answers, bool lone_byte, std::string& utf8);

// How far a pipe or a file on standard input has been read: its encoding once the start told
// it, and the bytes decoded or read for a mark but not yet handed out.
struct AnswerInput {
  bool started = false;
  AnswerEncoding encoding = AnswerEncoding::kBytes;
  Utf16Answers utf16;
  std::string pending;
  std::size_t next_pending = 0;
  bool input_ended = false;  // UTF-16: the end of the input has been decoded
};

// What standard input has handed over and not yet been read as a line.
struct ConsoleInput {
  AnswerInput answers;                 // a pipe or a file
  platform::ConsoleLinesAhead window;  // a console window
};

// One line of standard input, in binary mode (one CR before the LF dropped), on Windows in
// UTF-8: typed at a console window, or the bytes of a pipe or a file, taken in the ANSI code page
// when they are not UTF-8. Its end is code 24, a failed read 39, at "CONIN$".
[[nodiscard]] std::optional<IoFailure> read_console_line(ConsoleInput& input, std::string& line);

// The answers given on the command line, one per question in order, not used yet.
struct DialogueAnswers {
  std::span<const std::string> from_command_line;
};

// The answer to the question just written: the next answer of the command line, echoed on
// `console` with its line end as a typed answer shows, so that the console reads the same
// either way; when none is left, a line of standard input.
[[nodiscard]] std::optional<IoFailure> read_answer(DialogueAnswers& answers, ConsoleInput& input,
                                                   OutputFile& console, std::string& answer);

// File names pasted in quotes (Explorer's "Copy as path", a drop on a console window or a Linux
// terminal): when the name, blanks around it dropped, is longer than one character and begins
// and ends with the same quote (" or '), what stands between them; otherwise the name as typed.
std::string_view name_between_quotes(std::string_view typed);

}  // namespace hkl
