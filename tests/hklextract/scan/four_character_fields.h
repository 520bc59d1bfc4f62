#pragma once
// The four-character matrix fields that the fast paths are proved on: every field over blanks,
// digits and "-", and every field with any byte in one position of a few bases.

#include <string>
#include <string_view>
#include <vector>

namespace scan_test {

// Every four-character field of blanks, digits and "-".
inline std::vector<std::string> four_character_fields() {
  const std::string_view alphabet = " 0123456789-";
  std::vector<std::string> fields;
  for (const char a : alphabet)
    for (const char b : alphabet)
      for (const char c : alphabet)
        for (const char d : alphabet) fields.push_back({a, b, c, d});
  return fields;
}

// The bases of the fields with any byte in one position.
inline constexpr std::string_view kAnyByteBases[] = {"   0", "  -3", " -12", "-100", "9999",
                                                     "    "};

// Every field with any byte in one position of a base.
inline std::vector<std::string> fields_with_any_byte() {
  std::vector<std::string> fields;
  for (const std::string_view base : kAnyByteBases) {
    for (std::size_t position = 0; position < 4; ++position) {
      for (int byte = 0; byte < 256; ++byte) {
        std::string field(base);
        field[position] = static_cast<char>(byte);
        fields.push_back(field);
      }
    }
  }
  return fields;
}

}  // namespace scan_test
