// Any texts (split at NUL bytes) as free-form console lines: every line begins with a blank,
// holds at most 80 characters and ends with CR LF, and no text character is lost. Line feeds and
// carriage returns in the texts are made blanks first, so that the lines can be told apart.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "output/free_form.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  for (char& c : input) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  std::vector<std::string_view> texts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= input.size(); ++i) {
    if (i == input.size() || input[i] == '\0') {
      texts.push_back(std::string_view(input).substr(start, i - start));
      start = i + 1;
    }
  }
  const std::string rendered = hkl::render_free_form(texts);
  std::string placed;
  std::size_t line_start = 0;
  while (line_start < rendered.size()) {
    const std::size_t end = rendered.find("\r\n", line_start);
    if (end == std::string::npos) std::abort();
    const std::string_view line(rendered.data() + line_start, end - line_start);
    if (line.empty() || line.size() > hkl::kFreeFormWidth || line[0] != ' ') std::abort();
    placed.append(line.substr(1));
    line_start = end + 2;
  }
  std::string all_texts;
  for (const auto text : texts) all_texts.append(text);
  if (placed != all_texts) std::abort();
  return 0;
}
