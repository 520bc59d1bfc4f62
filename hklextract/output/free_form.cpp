#include "free_form.h"

#include "io/output_file.h"
#include "topas_text/line_end.h"

namespace hkl {

// A text that does not fit in the rest of the line starts a new one; one that does not fit even
// there fills lines up to column 80.
std::string render_free_form(std::span<const std::string_view> texts) {
  constexpr auto kWidth = static_cast<std::size_t>(kFreeFormWidth);
  std::string out;
  std::size_t used = 0;  // columns of the current line; 0 while the line is fresh
  const auto start_line = [&] {
    out += ' ';
    used = 1;
  };
  const auto end_line = [&] {
    out += topas_text::kLineEnd;
    used = 0;
  };
  for (std::string_view text : texts) {
    if (used > 0 && text.size() > kWidth - used) end_line();
    if (used == 0) start_line();
    while (text.size() > kWidth - used) {
      out += text.substr(0, kWidth - used);
      text.remove_prefix(kWidth - used);
      end_line();
      start_line();
    }
    out += text;
    used += text.size();
  }
  end_line();
  return out;
}

void write_free_form(OutputFile& console, std::initializer_list<std::string_view> texts) {
  write_bytes(console, render_free_form(std::span(texts.begin(), texts.size())));
}

}  // namespace hkl
