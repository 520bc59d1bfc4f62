#include "naming_pass.h"

#include <cstdint>
#include <string>

#include "text_lines.h"

namespace topas2brisal {

namespace {

enum class State { kSearching, kHeaderLine, kNaming, kTailCopy };

}  // namespace

PassOutcome run_naming_pass(std::istream& in, std::ostream& out) {
  State state = State::kSearching;
  // 64 bits: no input that fits on a disk has enough lines to overflow it.
  std::int64_t next_number = 1;
  std::string line;
  for (;;) {
    switch (read_line(in, line)) {
      case LineStatus::kLine:
        break;
      case LineStatus::kEndOfInput:
        return state == State::kSearching ? PassOutcome::kNoKeyword : PassOutcome::kCompleted;
      case LineStatus::kReadFailed:
        return PassOutcome::kReadFailed;
    }
    switch (state) {
      case State::kSearching:
        if (line.find(kReflectionBlockKeyword) != std::string::npos) state = State::kHeaderLine;
        break;
      case State::kHeaderLine:
        // The line after the keyword (in TOPAS files the "{") is copied as it is, "@" or not.
        state = State::kNaming;
        break;
      case State::kNaming:
        if (const auto mark = line.find(kUnnamedMark); mark != std::string::npos) {
          line.replace(mark, 1, std::string(kIntensityPrefix) + std::to_string(next_number));
          ++next_number;
        } else {
          state = State::kTailCopy;
        }
        break;
      case State::kTailCopy:
        break;
    }
    if (!write_line(out, line)) return PassOutcome::kWriteFailed;
  }
}

}  // namespace topas2brisal
