// Answer files as Windows editors and PowerShell save them, piped into the built hklextract:
// with the byte order mark of UTF-8, or in UTF-16 LE or BE with its mark. The run is the one
// that the same answers give in UTF-8 without a mark; a mark anywhere but at the very start,
// and bytes that only begin one, are text as ever.

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "topas_fixture.h"

namespace driver_test {
namespace {

using test_support::Entries;
using test_support::RunResult;
using test_support::tools_under_wine;

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

enum class Saved { kUtf8WithMark, kUtf16LittleEndian, kUtf16BigEndian };

void append_unit(char32_t unit, Saved saved, std::string& bytes) {
  const char high = static_cast<char>(unit >> 8);
  const char low = static_cast<char>(unit & 0xFF);
  bytes += saved == Saved::kUtf16LittleEndian ? std::string{low, high} : std::string{high, low};
}

// The UTF-8 `text` in UTF-16 of the byte order, each character its one or two code units.
std::string utf16(std::string_view text, Saved saved) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t code_point = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      code_point = (code_point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    i += length;
    if (code_point < 0x10000) {
      append_unit(code_point, saved, bytes);
    } else {
      append_unit(0xD800 + ((code_point - 0x10000) >> 10), saved, bytes);
      append_unit(0xDC00 + ((code_point - 0x10000) & 0x3FF), saved, bytes);
    }
  }
  return bytes;
}

// The answers as the editor saves them: its mark, then the lines in its encoding.
std::string saved_as(Saved saved, std::string_view text) {
  if (saved == Saved::kUtf8WithMark) return std::string(kUtf8Mark) + std::string(text);
  return utf16("\xEF\xBB\xBF", saved) + utf16(text, saved);
}

struct SavedCase {
  const char* what;
  Saved saved;
  std::string answers;  // in UTF-8
};

// Names outside ASCII with blanks inside and around them, which stay where they are printed.
const std::string kTopasName = "Müller 結果.out";
const std::string kReflectionName = " out ü.hkl";

const SavedCase kSavedCases[] = {
    {"Utf8WithMark", Saved::kUtf8WithMark, kTopasName + "\n" + kReflectionName + "\no\n"},
    {"Utf8WithMarkCarriageReturns", Saved::kUtf8WithMark,
     kTopasName + "\r\n" + kReflectionName + "\r\no\r\n"},
    // Notepad's "UTF-16 LE" and PowerShell 5.1's > and Out-File.
    {"Utf16LittleEndian", Saved::kUtf16LittleEndian,
     kTopasName + "\r\n" + kReflectionName + "\r\no\r\n"},
    {"Utf16LittleEndianLastLineWithoutLineEnd", Saved::kUtf16LittleEndian,
     kTopasName + "\r\n" + kReflectionName + "\r\no"},
    {"Utf16BigEndian", Saved::kUtf16BigEndian,
     kTopasName + "\r\n" + kReflectionName + "\r\no\r\n"},
    {"Utf16BigEndianLineFeeds", Saved::kUtf16BigEndian,
     kTopasName + "\n" + kReflectionName + "\no\n"},
};

TEST(AnswerFiles, SavedWithAByteOrderMarkGiveTheRunOfTheirCharacters) {
  for (const SavedCase& c : kSavedCases) {
    SCOPED_TRACE(c.what);
    HklextractRun run;
    const std::string topas_output = join(standard::lines());
    run.write(kTopasName, topas_output);
    const RunResult result = run.run("", saved_as(c.saved, c.answers));

    // The Windows build writes the name for the downstream program in the ANSI code page.
    const Entries expected = {
        {kTopasName, topas_output},
        {"out ü.hkl", standard::records()},
        {"parameter_input.asc",
         expected_parameter_input(tools_under_wine() ? " out \xFC.hkl" : kReflectionName, 'o')},
        {"advanced.asc", standard_advanced()},
    };
    expect_whole_run(result, run.folder(),
                     {0, both_prompts() + crystal_system_menu(), "", expected});
  }
}

// Characters beyond the basic plane are two UTF-16 code units each, one character of the name.
TEST(AnswerFiles, InUtf16TakeSurrogatePairsAsOneCharacter) {
  HklextractRun run;
  const std::string topas_output = join(standard::lines());
  run.write("結果😀.out", topas_output);
  const std::string reflection_name = "out_😀.hkl";
  const std::string answers = "結果😀.out\r\n" + reflection_name + "\r\no\r\n";
  const RunResult result = run.run("", saved_as(Saved::kUtf16LittleEndian, answers));

  const Entries expected = {
      {"結果😀.out", topas_output},
      {reflection_name, standard::records()},
      {"parameter_input.asc", expected_parameter_input(reflection_name, 'o')},
      {"advanced.asc", standard_advanced()},
  };
  expect_whole_run(result, run.folder(),
                   {0,
                    both_prompts() + crystal_system_menu() +
                        (tools_under_wine() ? utf8_name_warning(reflection_name) : ""),
                    "", expected});
}

// What no character stands for in UTF-16 is U+FFFD, on both systems: a surrogate without its
// partner, and a last lone byte.
TEST(AnswerFiles, InUtf16GiveTheReplacementCharacterForWhatIsNoCharacter) {
  const std::string replacement = "\xEF\xBF\xBD";
  {
    SCOPED_TRACE("lone surrogate");
    HklextractRun run;
    const std::string answers = utf16("topas.out\r\nout", Saved::kUtf16LittleEndian) +
                                std::string("\x00\xD8", 2) +
                                utf16(".hkl\r\no\r\n", Saved::kUtf16LittleEndian);
    const std::string topas_output = join(standard::lines());
    const RunResult result = run.run(topas_output, "\xFF\xFE" + answers);
    const std::string reflection_name = "out" + replacement + ".hkl";
    Entries folder = standard_run_folder(topas_output);
    folder.erase("out.hkl");
    folder[reflection_name] = standard::records();
    folder["parameter_input.asc"] = expected_parameter_input(reflection_name, 'o');
    expect_whole_run(result, run.folder(),
                     {0,
                      both_prompts() + crystal_system_menu() +
                          (tools_under_wine() ? utf8_name_warning(reflection_name) : ""),
                      "", folder});
  }
  {
    SCOPED_TRACE("lone last byte");
    HklextractRun run;
    const std::string topas_output = join(standard::lines());
    const RunResult result = run.run(
        topas_output, saved_as(Saved::kUtf16LittleEndian, "topas.out\r\nout.hkl") + "x");
    // The last line is the reflection file name; the crystal system then finds no answer.
    expect_whole_run(
        result, run.folder(),
        {24, both_prompts() + crystal_system_menu(),
         report_line(24, "end-of-file during read", -4, "CONIN$"),
         Entries{{"topas.out", topas_output}, {"out.hkl" + replacement, standard::records()}}});
  }
}

// Only the very first bytes of the input can be a mark: one later is the character U+FEFF,
// which begins no crystal-system letter; a second mark at the start is part of the first name.
TEST(AnswerFiles, AMarkAfterTheStartIsACharacterOfTheAnswer) {
  const std::string mark_character(kUtf8Mark);
  const std::string answers = "topas.out\nout.hkl\n" + mark_character + "o\no\n";
  const std::pair<const char*, std::string> inputs[] = {
      {"no mark at the start", answers},
      {"UTF-8 with its mark", saved_as(Saved::kUtf8WithMark, answers)},
      {"UTF-16 LE", saved_as(Saved::kUtf16LittleEndian, answers)},
  };
  for (const auto& [what, input] : inputs) {
    SCOPED_TRACE(what);
    HklextractRun run;
    const std::string topas_output = join(standard::lines());
    expect_whole_run(
        run.run(topas_output, input), run.folder(),
        {0, both_prompts() + crystal_system_menu() + refusal_line(), "",
         standard_run_folder(topas_output)});
  }
  HklextractRun run;
  const std::string twice = mark_character + mark_character + "topas.out\nout.hkl\no\n";
  const std::string topas_output = join(standard::lines());
  expect_whole_run(
      run.run(topas_output, twice), run.folder(),
      {29, both_prompts(),
       report_line(29, "file not found", 10, run.full_path(mark_character + "topas.out")),
       {{"topas.out", topas_output}}});
}

// Bytes that begin a mark but go on otherwise are the first bytes of the first name, every one
// in its place: on Linux the file of those bytes, on Windows, where they are no UTF-8, their
// characters in the ANSI code page (1252 under Wine).
TEST(AnswerFiles, BytesThatOnlyBeginAMarkStayTheFirstBytesOfTheName) {
  struct BeginningCase {
    std::string bytes;
    std::string in_code_page;
  };
  const BeginningCase cases[] = {
      {"\xEF", "ï"}, {"\xEF\xBB", "ï»"}, {"\xFF", "ÿ"}, {"\xFE", "þ"}, {"\xFE\xFE", "þþ"}};
  for (const BeginningCase& c : cases) {
    SCOPED_TRACE(c.in_code_page);
    HklextractRun run;
    const std::string topas_file = (tools_under_wine() ? c.in_code_page : c.bytes) + "topas.out";
    const std::string topas_output = join(standard::lines());
    run.write(topas_file, topas_output);
    const RunResult result = run.run("", c.bytes + "topas.out\nout.hkl\no\n");
    const Entries expected = {
        {topas_file, topas_output},
        {"out.hkl", standard::records()},
        {"parameter_input.asc", expected_parameter_input("out.hkl", 'o')},
        {"advanced.asc", standard_advanced()},
    };
    expect_whole_run(result, run.folder(),
                     {0, both_prompts() + crystal_system_menu(), "", expected});
  }
}

// A mark and nothing after it is an input that ends before the first answer.
TEST(AnswerFiles, AMarkAloneEndsAtTheFirstPrompt) {
  for (const std::string_view mark : {kUtf8Mark, std::string_view("\xFF\xFE"),
                                      std::string_view("\xFE\xFF")}) {
    SCOPED_TRACE(testing::PrintToString(std::string(mark)));
    HklextractRun run;
    const RunResult result = run.run("", mark);
    expect_whole_run(
        result, run.folder(),
        {24, first_prompt(), report_line(24, "end-of-file during read", -4, "CONIN$"), Entries{}});
  }
}

}  // namespace
}  // namespace driver_test
