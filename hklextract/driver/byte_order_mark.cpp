#include "byte_order_mark.h"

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

}  // namespace

MarkTest test_byte_order_mark(std::string_view first_bytes) {
  for (const Mark& mark : kMarks) {
    if (first_bytes.size() < mark.bytes.size()) {
      if (mark.bytes.starts_with(first_bytes)) return {MarkMatch::kIncomplete, mark.encoding};
    } else if (first_bytes.starts_with(mark.bytes)) {
      return {MarkMatch::kMark, mark.encoding};
    }
  }
  return {};
}

}  // namespace hkl
