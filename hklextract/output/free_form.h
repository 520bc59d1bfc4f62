#pragma once
// Free-form console lines: texts placed side by side in lines of at most 80 columns,
// each line beginning with a blank.

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace hkl {

inline constexpr int kFreeFormWidth = 80;

std::string render_free_form(std::span<const std::string_view> texts);

struct OutputFile;

void write_free_form(OutputFile& console, std::initializer_list<std::string_view> texts);

}  // namespace hkl
