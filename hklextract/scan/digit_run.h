#pragma once
// Runs of decimal digits: the one reader of the digits of a matrix row's label, of an
// intensity name and of a plain integer field.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace hkl {

// No run that a caller takes a value from is longer: it is exact in 64 bits.
inline constexpr std::size_t kLongestValuedDigitRun = 18;

struct DigitRun {
  std::size_t length = 0;  // how many digits the text starts with
  std::int64_t value = 0;  // the value of the first kLongestValuedDigitRun of them
};

// The digits at the start of `text`.
constexpr DigitRun read_digit_run(std::string_view text) {
  DigitRun run;
  for (; run.length < text.size(); ++run.length) {
    const unsigned digit = static_cast<unsigned char>(text[run.length]) - unsigned{'0'};
    if (digit > 9) break;
    if (run.length < kLongestValuedDigitRun) run.value = run.value * 10 + digit;
  }
  return run;
}

}  // namespace hkl
