// Files in a folder whose path is more than 300 characters long, typed at the prompts of the
// built hklextract. The ordinary Windows file calls stop at 260 characters; the Windows build
// gives longer paths to them in their long form ("\\?\Z:\..."), while its reports and
// parameter_input.asc show the names as typed and the usual full path. Linux takes such paths
// as they are.

#include <string>

#include "topas_fixture.h"

namespace driver_test {
namespace {

using test_support::crlf_lines;
using test_support::Entries;
using test_support::RunResult;

// Three folders of 100 characters: with the scratch folder's own path, every file path in it is
// well over 300 characters long.
const std::string kFolders[] = {std::string(100, 'a'), std::string(100, 'b'),
                                std::string(100, 'c')};
const std::string kFolder = kFolders[0] + "/" + kFolders[1] + "/" + kFolders[2];

// The folder entries of the long folder, the files in it, and those beside it.
Entries with_long_folder(const Entries& in_folder, const Entries& beside = {}) {
  Entries entries = {{kFolders[0] + "/", ""},
                     {kFolders[0] + "/" + kFolders[1] + "/", ""},
                     {kFolder + "/", ""}};
  for (const auto& [name, bytes] : in_folder) entries[kFolder + "/" + name] = bytes;
  entries.insert(beside.begin(), beside.end());
  return entries;
}

// A text longer than a console line, as the free-form lines of a report show it: in pieces of
// 79 characters, each on a line that begins with a blank.
std::string free_form_pieces(const std::string& text) {
  std::string lines;
  for (std::size_t at = 0; at < text.size(); at += 79) lines += " " + text.substr(at, 79) + "\r\n";
  return lines;
}

// A run in a folder that holds the long folder with topas.out in it.
struct LongFolderRun {
  HklextractRun run;
  std::string topas_output = join(standard::lines());

  LongFolderRun() { run.folder().make_entries(with_long_folder({{"topas.out", topas_output}})); }
};

// The TOPAS output typed as a relative name, the reflection file by its full path.
TEST(LongPaths, AFullRunReadsAndWritesFilesInTheLongFolder) {
  LongFolderRun f;
  const std::string reflection_name = f.run.full_path(kFolder + "/out.hkl");
  const RunResult result = f.run.run("", kFolder + "/topas.out\n" + reflection_name + "\no\n");

  expect_whole_run(
      result, f.run.folder(),
      {0, both_prompts() + crystal_system_menu(), "",
       with_long_folder({{"topas.out", f.topas_output}, {"out.hkl", standard::records()}},
                        {{"parameter_input.asc", expected_parameter_input(reflection_name, 'o')},
                         {"advanced.asc", standard_advanced()}})});
}

struct MissingCase {
  const char* what;
  std::string dialogue;
  int channel;
  std::string reported_name;  // the missing file, relative to the run's folder
};

const MissingCase kMissing[] = {
    {"TopasOutput", kFolder + "/missing.out\nout.hkl\no\n", 10, kFolder + "/missing.out"},
    {"FolderOfTheReflectionFile", kFolder + "/topas.out\n" + kFolder + "/none/out.hkl\no\n", 11,
     kFolder + "/none/out.hkl"},
};

// The report shows the usual full path, never the long form the file calls were given.
TEST(LongPaths, AMissingFileIsReportedByItsUsualFullPath) {
  for (const MissingCase& c : kMissing) {
    SCOPED_TRACE(c.what);
    LongFolderRun f;
    const RunResult result = f.run.run("", c.dialogue);

    expect_whole_run(
        result, f.run.folder(),
        {29, both_prompts(),
         report_line(29, "file not found", c.channel, f.run.full_path(c.reported_name)),
         with_long_folder({{"topas.out", f.topas_output}})});
  }
}

// The TOPAS output, once relative and once by its full path, is one file: refused as the
// reflection file before anything is written.
TEST(LongPaths, TheTopasOutputByAnotherSpellingIsRefusedAsTheReflectionFile) {
  LongFolderRun f;
  const std::string reflection_name = f.run.full_path(kFolder + "/topas.out");
  const RunResult result = f.run.run("", kFolder + "/topas.out\n" + reflection_name + "\no\n");

  expect_whole_run(result, f.run.folder(),
                   {1,
                    both_prompts() +
                        crlf_lines({"  ", " ---------ERROR----------",
                                    " The HKL file is the TOPAS file itself: "}) +
                        free_form_pieces(reflection_name) +
                        crlf_lines({" give it another name and run this program again."}),
                    "", with_long_folder({{"topas.out", f.topas_output}})});
}

}  // namespace
}  // namespace driver_test
