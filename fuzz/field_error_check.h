#pragma once
// What the fuzz targets of the field readers hold every returned error to.

#include <cstdint>

#include "scan/field_reader.h"

namespace fuzz {

// An error that the field report can show: a code of a field, the line's own number, and a
// field of at most 40 characters, each control byte spelled out in four.
inline bool is_reportable(const hkl::FieldError& error, std::int64_t line_number) {
  const bool field_code = error.code == hkl::IoError::kEndOfFile ||
                          error.code == hkl::IoError::kSyntax ||
                          error.code == hkl::IoError::kConversion;
  if (!field_code || error.line_number != line_number || error.field().size() > 4 * 40) return false;
  for (const char c : error.field()) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

}  // namespace fuzz
