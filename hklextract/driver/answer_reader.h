#pragma once
// How an answer of the dialogue is read: from the command line while its answers last, then as
// a line of standard input, typed at a console window or read from a pipe or a file; a pipe or
// a file may begin with a byte order mark and be UTF-16; a file name may be pasted in quotes.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/text_encoding.h"

namespace hkl {

// The byte order mark with which Windows editors begin a text file they save (Notepad's
// "UTF-8 with BOM", "UTF-16 LE" and "UTF-16 BE"; PowerShell 5.1's > writes UTF-16 LE). At the
// start of the answers it tells how they are encoded.
enum class AnswerEncoding {
  kBytes,             // as the bytes stand: UTF-8, or on Windows the ANSI code page
  kUtf16LittleEndian,
  kUtf16BigEndian,
};

enum class MarkMatch {
  kNoMark,      // the bytes begin the text itself
  kIncomplete,  // the bytes so far begin a mark; the next one tells
  kMark,        // the bytes are a whole mark, to be skipped
};

struct MarkTest {
  MarkMatch match = MarkMatch::kNoMark;
  AnswerEncoding encoding = AnswerEncoding::kBytes;  // of a whole mark; UTF-8's gives kBytes
};

// What the first bytes of the answers say, read one at a time until the answer is not
// kIncomplete (no byte at all is kIncomplete), so that no byte beyond a line end is waited for.
MarkTest test_byte_order_mark(std::string_view first_bytes);

// UTF-16 answers turned into UTF-8 as they are read, two bytes at a time, so that each line
// holds the same characters as it would have in UTF-8 and the usual line rules apply to it.
struct Utf16Answers {
  AnswerEncoding byte_order = AnswerEncoding::kUtf16LittleEndian;
  platform::Utf16Decoder decoder;
};

// Takes the next code unit, its two bytes in the order they were read, and appends the UTF-8
// of the characters it completes to `utf8` (platform::decode_utf16_unit).
void decode_utf16_bytes(Utf16Answers& answers, unsigned char first, unsigned char second,
                        std::string& utf8);

// At the end of the input: U+FFFD for a high surrogate still waiting and for a last lone byte
// (`lone_byte`), which make no character.
void finish_utf16_bytes(Utf16Answers& answers, bool lone_byte, std::string& utf8);

// How far standard input has been read when it is a pipe or a file: its encoding, once the
// start has told it, and the bytes decoded but not yet handed out. A byte order mark at the
// very start is skipped, and after a UTF-16 mark the whole input is handed on as the same
// characters in UTF-8.
struct AnswerInput {
  bool started = false;
  AnswerEncoding encoding = AnswerEncoding::kBytes;
  Utf16Answers utf16;
  // Bytes handed out before the next read: those read at the start for a mark that was none,
  // or the UTF-8 of the UTF-16 characters decoded last.
  std::string pending;
  std::size_t next_pending = 0;
  bool input_ended = false;  // UTF-16: the end of the input has been decoded
};

// What standard input has handed over and not yet been read as a line, for the run's one
// reader of it.
struct ConsoleInput {
  AnswerInput answers;                 // a pipe or a file
  platform::ConsoleLinesAhead window;  // a console window
};

// Reads one line from standard input (binary: one CR before the LF is dropped). The end of the
// input ends the run with the fatal report (code 24, "CONIN$"). A pipe or a file may begin
// with a byte order mark: UTF-8's is skipped, UTF-16's makes every line the same characters
// in UTF-8. Standard input is in binary mode from the first read on, so that the line ends
// arrive as they were written. On Windows the line is UTF-8: the characters typed at a console
// window, or the bytes of a pipe or a file, taken in the ANSI code page when they are not
// UTF-8.
void read_console_line(ConsoleInput& input, std::string& line);

// The answers of the dialogue: those given on the command line, one for each question in the
// order the questions come, and then the lines of the console.
struct DialogueAnswers {
  std::span<const std::string> from_command_line;  // those not used yet
};

// The answer to the question whose prompt was just written: the next answer of the command
// line, then written after the prompt with its line end as a typed answer shows on the console,
// so that the console reads the same either way; when none is left, a line read from the
// console (read_console_line).
void read_answer(DialogueAnswers& answers, ConsoleInput& console, std::string& answer);

// File names pasted in quotes: Explorer's "Copy as path" and a file dropped on a Windows console
// give "C:\Users\me\My run.out", a Linux terminal's drop gives '/home/me/My run.out'. The name
// the user meant: when the typed name, blanks around it dropped, is longer than one character
// and begins and ends with the same quote (" or '), what stands between those two quotes;
// otherwise the name as typed, every other quote part of it.
std::string_view name_between_quotes(std::string_view typed);

}  // namespace hkl
