// page_facts OUTPUT.js: the facts of the tools that the web page shows, as a script that defines
// kPageFacts. Run under Node when the page is put together, so that the page takes the crystal
// systems, the file names, the report texts and the record's columns from the tools' headers.

#include <cstdio>
#include <string>
#include <string_view>

#include "io/io_error.h"
#include "output/crystal_systems.h"
#include "output/reflection_file.h"
#include "output/run_parameters.h"
#include "reflections/reflection.h"
#include "scan/reflection_parser.h"

namespace {

// A JavaScript string literal of ASCII text.
std::string quoted(std::string_view text) {
  std::string literal = "'";
  for (const char c : text) {
    if (c == '\'' || c == '\\') literal += '\\';
    literal += c;
  }
  return literal + "'";
}

std::string crystal_systems() {
  std::string list = "[";
  for (const hkl::CrystalSystem& system : hkl::kCrystalSystems) {
    list += "{ letter: " + quoted(std::string_view(&system.letter, 1)) +
            ", name: " + quoted(system.name) + " }, ";
  }
  return list + "]";
}

// The codes of the fatal report, each with its text: every exit status but 0 and 1.
std::string report_texts() {
  std::string table = "{";
  for (int code = 2; code < 256; ++code) {
    const std::string_view text = hkl::io_error_message(static_cast<hkl::IoError>(code));
    if (text != hkl::io_error_message(static_cast<hkl::IoError>(0))) {
      table += std::to_string(code) + ": " + quoted(text) + ", ";
    }
  }
  return table + "}";
}

// Where each field of a reflection record starts (0 for the first column) and how wide it is.
std::string record_columns() {
  const int intensity = 3 * hkl::kIndexWidth;
  const int esd = intensity + hkl::kIntensityWidth;
  const int band = esd + hkl::kEsdWidth + hkl::kSequenceWidth + hkl::kGapColumns;
  return "{ intensity: [" + std::to_string(intensity) + ", " + std::to_string(hkl::kIntensityWidth) +
         "], esd: [" + std::to_string(esd) + ", " + std::to_string(hkl::kEsdWidth) +
         "], band: [" + std::to_string(band) + ", " + std::to_string(hkl::kCorrelationWidth) +
         "], bandWidth: " + std::to_string(hkl::kBandWidth) + " }";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: page_facts OUTPUT.js\n", stderr);
    return 2;
  }
  const std::string facts =
      "// Made by web/page_facts.cpp from the tools' headers when the page is built.\n"
      "const kPageFacts = {\n"
      "  crystalSystems: " + crystal_systems() + ",\n"
      "  reportTexts: " + report_texts() + ",\n"
      "  esdCap: " + std::to_string(static_cast<long>(hkl::kEsdCap)) + ",\n"
      "  correlationCutoff: " + std::string(hkl::kCorrelationCutoff) + ",\n"
      "  runParameterFiles: [" + quoted(hkl::kParameterInputName) + ", " +
      quoted(hkl::kAdvancedName) + "],\n"
      "  recordColumns: " + record_columns() + ",\n"
      "};\n";
  std::FILE* const out = std::fopen(argv[1], "wb");
  if (out == nullptr) return 1;
  const bool written = std::fwrite(facts.data(), 1, facts.size(), out) == facts.size();
  return std::fclose(out) == 0 && written ? 0 : 1;
}
