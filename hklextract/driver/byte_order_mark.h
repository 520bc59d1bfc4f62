#pragma once
// The byte order mark with which Windows editors begin a text file they save (Notepad's
// "UTF-8 with BOM", "UTF-16 LE" and "UTF-16 BE"; PowerShell 5.1's > writes UTF-16 LE). At the
// start of the answers it tells how they are encoded.

#include <string_view>

namespace hkl {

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

}  // namespace hkl
