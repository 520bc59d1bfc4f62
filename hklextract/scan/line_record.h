#pragma once
// One text line of the TOPAS output file, addressed by 1-based position.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>


namespace hkl {

struct SourceFile;  // the open file that a line came from (topas_scanner.h)

// Positions, lengths and column arithmetic are 64-bit so that no computed position can wrap.
using Position = std::int64_t;

inline constexpr Position kLineCapacity = 400030;  // set aside at the start; longer lines grow it

// The current line: its bytes exactly as in the file (no CR before the LF, no LF), its number
// in its file and the label of that file, for the context of a number failure. The bytes stay
// where they are when the line lies whole in the scanner's read buffer, and are gathered in
// `text` only when they do not; either way `data` points at them, until the next line is read.
struct LineRecord {
  const char* data = nullptr;
  Position length = 0;
  std::vector<char> text;               // a line not held whole elsewhere; capacity reserved once
  std::int64_t number = 0;              // 1-based line number in its file, 0 when not from a file
  std::string_view source_label = {};  // full path of the file the line came from
  const SourceFile* source = nullptr;   // that file, open; none for a line not from a file

  // The character at position `pos` (1-based); a blank outside 1..length.
  char at(Position pos) const {
    return pos >= 1 && pos <= length ? data[pos - 1] : ' ';
  }
  // The line's own characters.
  std::string_view view() const { return {data, static_cast<std::size_t>(length)}; }
  // Positions p to p+len-1 clipped to the line: positions past the end read as blanks, and a
  // field reader treats a missing tail exactly like blanks, so nothing past the line is needed.
  std::string_view field(Position p, Position len) const;

  LineRecord() = default;
  LineRecord(LineRecord&&) = default;
  LineRecord& operator=(LineRecord&&) = default;
  // `data` may point into `text`: a copy would point into the original.
  LineRecord(const LineRecord&) = delete;
  LineRecord& operator=(const LineRecord&) = delete;
};

}  // namespace hkl
