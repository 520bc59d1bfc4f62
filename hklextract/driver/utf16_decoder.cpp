/*
 * Turns UTF-16 code units into UTF-8 one at a time, keeping a high surrogate in the decoder until
 * the next unit settles it. finish_utf16 must follow the last unit, or a high surrogate left
 * waiting would be lost without a trace.
 */
#include "utf16_decoder.h"

namespace hkl {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

bool is_high_surrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void append_utf8(char32_t code_point, std::string& utf8) {
  const auto byte = [&utf8](char32_t value) { utf8.push_back(static_cast<char>(value)); };
  if (code_point < 0x80) {
    byte(code_point);
  } else if (code_point < 0x800) {
    byte(0xC0 | (code_point >> 6));
    byte(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    byte(0xE0 | (code_point >> 12));
    byte(0x80 | ((code_point >> 6) & 0x3F));
    byte(0x80 | (code_point & 0x3F));
  } else {
    byte(0xF0 | (code_point >> 18));
    byte(0x80 | ((code_point >> 12) & 0x3F));
    byte(0x80 | ((code_point >> 6) & 0x3F));
    byte(0x80 | (code_point & 0x3F));
  }
}

}  // namespace

void decode_utf16_unit(Utf16Decoder& decoder, unsigned char first, unsigned char second,
                       std::string& utf8) {
  const bool little_endian = decoder.byte_order == AnswerEncoding::kUtf16LittleEndian;
  const auto unit = static_cast<char16_t>(little_endian ? first | (second << 8)
                                                        : (first << 8) | second);
  if (decoder.waiting_high != 0) {
    const char16_t high = decoder.waiting_high;
    decoder.waiting_high = 0;
    if (is_low_surrogate(unit)) {
      // D83D then DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, appended as the bytes F0 9F
      // 98 80.
      append_utf8(0x10000 + ((char32_t{high} - 0xD800) << 10) + (unit - 0xDC00), utf8);
      return;
    }
    // The unit in hand is not used up here and goes on to be decoded below: D83D then 0041 gives
    // U+FFFD and then A.
    append_utf8(kReplacementCharacter, utf8);
  }
  if (is_high_surrogate(unit)) {
    decoder.waiting_high = unit;
  } else {
    append_utf8(is_low_surrogate(unit) ? kReplacementCharacter : char32_t{unit}, utf8);
  }
}

void finish_utf16(Utf16Decoder& decoder, bool lone_byte, std::string& utf8) {
  if (decoder.waiting_high != 0) append_utf8(kReplacementCharacter, utf8);
  decoder.waiting_high = 0;
  // Both conditions can hold at once, and then two U+FFFD are appended.
  if (lone_byte) append_utf8(kReplacementCharacter, utf8);
}

}  // namespace hkl
