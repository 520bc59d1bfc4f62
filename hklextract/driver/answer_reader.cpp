/*
 * Hands the dialogue its answers one at a time. Answers from the command line go first; after them
 * a console window is read through the platform layer, and standard input that is no console is
 * read byte by byte. Those bytes pass through next_answer_byte, which settles the byte order mark
 * on its first call and then gives raw bytes or UTF-8 made from UTF-16. Position, encoding and
 * decoder state live in AnswerInput, so one run must keep passing the same object. A failed read
 * comes back as an IoFailure for the caller to report.
 */
#include "answer_reader.h"

#include <cstdio>

#include "io/file_access.h"
#include "io/unit_being_read.h"
#include "topas_text/line_end.h"

namespace hkl {
namespace {

struct Mark {
  std::string_view bytes;
  AnswerEncoding encoding;
};

// No mark begins another, so the first that the bytes match is the one.
constexpr Mark kMarks[] = {
    {"\xEF\xBB\xBF", AnswerEncoding::kBytes},
    {"\xFF\xFE", AnswerEncoding::kUtf16LittleEndian},
    {"\xFE\xFF", AnswerEncoding::kUtf16BigEndian},
};

// The start of the input one byte at a time while it may be a mark, never further.
void start_reading(AnswerInput& input) {
  input.started = true;
  // Must come before the first std::getc: text mode on Windows would change CR LF pairs and so
  // shift the byte pairs of UTF-16.
  platform::set_binary_mode(stdin);
  for (;;) {
    const MarkTest test = test_byte_order_mark(input.pending);
    // The bytes tried stay in pending as text: after EF and then "a", both are handed out before
    // anything more is read.
    if (test.match == MarkMatch::kNoMark) return;
    if (test.match == MarkMatch::kMark) {
      input.encoding = test.encoding;
      input.pending.clear();
      return;
    }
    const int c = std::getc(stdin);
    if (c == EOF) return;
    input.pending.push_back(static_cast<char>(c));
  }
}

// False at the end of the input.
bool decode_more(AnswerInput& input) {
  input.pending.clear();
  input.next_pending = 0;
  while (input.pending.empty()) {
    // After finish_utf16_bytes has given its last bytes, the next call ends here instead of
    // reading stdin again.
    if (input.input_ended) return false;
    const int first = std::getc(stdin);
    const int second = first == EOF ? EOF : std::getc(stdin);
    if (second == EOF) {
      // A first byte without a second means an odd number of bytes, reported as the lone byte.
      finish_utf16_bytes(input.utf16, first != EOF, input.pending);
      input.input_ended = true;
    } else {
      decode_utf16_bytes(input.encoding, input.utf16, static_cast<unsigned char>(first),
                         static_cast<unsigned char>(second), input.pending);
    }
  }
  return true;
}

// The next byte, or EOF at the end or a failed read (std::ferror tells), as std::getc gives it.
int next_answer_byte(AnswerInput& input) {
  if (!input.started) start_reading(input);
  if (input.next_pending == input.pending.size()) {
    if (input.encoding == AnswerEncoding::kBytes) return std::getc(stdin);
    if (!decode_more(input)) return EOF;
  }
  // Without the cast, byte 0xFF could be negative where char is signed and pass for EOF.
  return static_cast<unsigned char>(input.pending[input.next_pending++]);
}

IoFailure console_input_failure(IoError code) {
  return {code, kConsoleInputChannel, std::string(kConsoleInputLabel)};
}

std::optional<IoFailure> read_line_bytes(AnswerInput& input, std::string& line) {
  line.clear();
  int c = next_answer_byte(input);
  for (; c != EOF && c != '\n'; c = next_answer_byte(input)) line.push_back(static_cast<char>(c));
  if (c == '\n') {
    line.resize(topas_text::length_before_line_end(line));
    return std::nullopt;
  }
  // EOF stands for a failed read too, so this is tested before a partial line is accepted.
  if (std::ferror(stdin)) return console_input_failure(IoError::kReadFailed);
  // A last line without a line feed still counts; no character at all is the end of the input.
  if (line.empty()) return console_input_failure(IoError::kEndOfFile);
  return std::nullopt;
}

std::optional<IoFailure> read_console_line(DialogueInput& input, std::string& line) {
  note_unit_being_read(kConsoleInputChannel, kConsoleInputLabel);
  switch (platform::read_console_line(stdin, line, input.window)) {
    case platform::ConsoleLine::kLine:
      return std::nullopt;
    case platform::ConsoleLine::kEndOfInput:
      return console_input_failure(IoError::kEndOfFile);
    case platform::ConsoleLine::kReadFailed:
      return console_input_failure(IoError::kReadFailed);
    case platform::ConsoleLine::kNotAConsole:
      break;
  }
  if (auto failure = read_line_bytes(input.piped, line)) return failure;
  // Older Windows tools write answer files in the ANSI code page; decoded UTF-16 is UTF-8.
  platform::make_utf8_or_from_ansi(line);
  return std::nullopt;
}

}  // namespace

MarkTest test_byte_order_mark(std::string_view first_bytes) {
  for (const Mark& mark : kMarks) {
    if (first_bytes.size() < mark.bytes.size()) {
      // An empty view is a prefix of the first mark, so no bytes at all give kIncomplete.
      if (mark.bytes.starts_with(first_bytes)) return {MarkMatch::kIncomplete, mark.encoding};
    } else if (first_bytes.starts_with(mark.bytes)) {
      return {MarkMatch::kMark, mark.encoding};
    }
  }
  return {};
}

void decode_utf16_bytes(AnswerEncoding byte_order, platform::Utf16Decoder& decoder,
                        unsigned char first, unsigned char second, std::string& utf8) {
  const bool little_endian = byte_order == AnswerEncoding::kUtf16LittleEndian;
  // Bytes 41 00 in little endian and 00 41 in big endian both give 0x0041.
  const auto unit = static_cast<char16_t>(little_endian ? first | (second << 8)
                                                        : (first << 8) | second);
  platform::decode_utf16_unit(decoder, unit, utf8);
}

void finish_utf16_bytes(platform::Utf16Decoder& decoder, bool lone_byte, std::string& utf8) {
  // The waiting surrogate came before the lone byte, so its replacement goes first.
  platform::finish_utf16(decoder, utf8);
  if (lone_byte) utf8.append(platform::kReplacementCharacterUtf8);
}

std::optional<IoFailure> read_answer(DialogueInput& input, OutputFile& console,
                                     std::string& answer) {
  if (input.from_command_line.empty()) return read_console_line(input, answer);
  answer = input.from_command_line.front();
  input.from_command_line = input.from_command_line.subspan(1);
  write_bytes(console, answer + std::string(topas_text::kLineEnd));
  return std::nullopt;
}

std::string_view name_between_quotes(std::string_view typed) {
  const std::string_view name = name_for_opening(typed);
  // The size test keeps a single quote character from serving as both ends; "a b" in quotes has
  // size 5 and gives the 3 characters inside.
  const bool quoted = name.size() > 1 && (name.front() == '"' || name.front() == '\'') &&
                      name.back() == name.front();
  return quoted ? name.substr(1, name.size() - 2) : typed;
}

}  // namespace hkl
