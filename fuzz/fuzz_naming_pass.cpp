// Any bytes as a TOPAS input file: the naming pass never crashes, writes one line with CR LF
// for every input line, changes a line only by putting a name in place of its first "@", and
// gives at most two warning lines of the naming, besides one for each further reflection list.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "naming_pass.h"
#include "text_source.h"

namespace {

std::vector<std::string_view> split(std::string_view text, std::string_view line_end) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find(line_end);
    if (end == std::string_view::npos) {
      lines.push_back(text);
      break;
    }
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + line_end.size());
  }
  return lines;
}

bool is_named_copy(std::string_view in, std::string_view out) {
  const std::size_t at = in.find('@');
  // The name replaces one character by "INT" and its digits, so the line grows by digits + 2.
  if (at == std::string_view::npos || out.size() < in.size() + 3) return false;
  const std::size_t digits = out.size() - in.size() - 2;
  if (out.substr(0, at) != in.substr(0, at) || out.compare(at, 3, "INT") != 0) return false;
  for (std::size_t i = at + 3; i < at + 3 + digits; ++i) {
    if (out[i] < '0' || out[i] > '9') return false;
  }
  return out.substr(at + 3 + digits) == in.substr(at + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  topas_text_test::TextSource in{input};
  char* out_bytes = nullptr;
  std::size_t out_size = 0;
  char* warning_bytes = nullptr;
  std::size_t warning_size = 0;
  std::FILE* out = open_memstream(&out_bytes, &out_size);
  std::FILE* warnings = open_memstream(&warning_bytes, &warning_size);
  const auto outcome = topas2brisal::run_naming_pass(in.source(), out, warnings, "in.inp");
  std::fclose(out);
  std::fclose(warnings);
  const std::string written(out_bytes, out_size);
  const std::string warned(warning_bytes, warning_size);
  std::free(out_bytes);
  std::free(warning_bytes);
  if (outcome != topas2brisal::PassOutcome::kCompleted &&
      outcome != topas2brisal::PassOutcome::kNoKeyword &&
      outcome != topas2brisal::PassOutcome::kNoListYet) {
    std::abort();
  }
  // At most the two warnings of the naming, each a whole line.
  if (!warned.empty() && !warned.ends_with("\r\n")) std::abort();
  const std::vector<std::string_view> warning_lines = split(warned, "\r\n");
  std::size_t naming_warnings = 0;
  for (const std::string_view warning : warning_lines) {
    if (!warning.starts_with("Warning: ")) std::abort();
    if (warning.find(" holds another load hkl_m_d_th2 I; ") == std::string_view::npos) {
      ++naming_warnings;
    }
  }
  if (naming_warnings > 2) std::abort();
  if (!written.empty() && !written.ends_with("\r\n")) std::abort();
  std::vector<std::string_view> in_lines = split(input, "\n");
  // One CR before a line feed belongs to the line end; a last line without a line feed keeps it.
  const std::size_t ended_lines =
      input.empty() || input.ends_with('\n') ? in_lines.size() : in_lines.size() - 1;
  for (std::size_t i = 0; i < ended_lines; ++i) {
    if (in_lines[i].ends_with('\r')) in_lines[i].remove_suffix(1);
  }
  const std::vector<std::string_view> out_lines = split(written, "\r\n");
  if (in_lines.size() != out_lines.size()) std::abort();
  for (std::size_t i = 0; i < in_lines.size(); ++i) {
    if (in_lines[i] != out_lines[i] && !is_named_copy(in_lines[i], out_lines[i])) std::abort();
  }
  return 0;
}
