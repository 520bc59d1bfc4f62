#pragma once
// UTF-16 answers turned into UTF-8 as they are read, two bytes at a time, so that each line
// holds the same characters as it would have in UTF-8 and the usual line rules apply to it.

#include <string>

#include "byte_order_mark.h"

namespace hkl {

// The state between two code units: a high surrogate that waits for its low one.
struct Utf16Decoder {
  AnswerEncoding byte_order = AnswerEncoding::kUtf16LittleEndian;
  char16_t waiting_high = 0;  // 0: none waits
};

// Takes the next code unit, its two bytes in the order they were read, and appends the UTF-8
// of the characters it completes to `utf8`. A surrogate without its partner is no character
// and becomes U+FFFD, as the wide Windows calls make it.
void decode_utf16_unit(Utf16Decoder& decoder, unsigned char first, unsigned char second,
                       std::string& utf8);

// At the end of the input: U+FFFD for a high surrogate still waiting and for a last lone byte
// (`lone_byte`), which make no character.
void finish_utf16(Utf16Decoder& decoder, bool lone_byte, std::string& utf8);

}  // namespace hkl
