// Files in a folder whose path is more than 300 characters long. The ordinary Windows file calls
// stop at 260 characters; the Windows build gives longer paths to them in their long form
// ("\\?\Z:\..."), and its reports show the names as given. Linux takes such paths as they are.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "process_harness.h"
#include "topas2brisal_run.h"

namespace {

using test_support::crlf_lines;
using test_support::Entries;
using test_support::ScratchDir;
using topas2brisal_test::expect_run;
using topas2brisal_test::run_in;

// Three folders of 100 characters: with the scratch folder's own path, every file path in it is
// well over 300 characters long.
const std::string kFolders[] = {std::string(100, 'a'), std::string(100, 'b'),
                                std::string(100, 'c')};
const std::string kFolder = kFolders[0] + "/" + kFolders[1] + "/" + kFolders[2];

const std::string kInput = "load hkl_m_d_th2 I\n{\n 1 0 0 2 @ 10\n}\n";
const std::string kNamedInput = crlf_lines({"load hkl_m_d_th2 I", "{", " 1 0 0 2 INT1 10", "}"});

// The folder entries of the long folder, and the files in it.
Entries in_long_folder(const Entries& files) {
  Entries entries = {{kFolders[0] + "/", ""},
                     {kFolders[0] + "/" + kFolders[1] + "/", ""},
                     {kFolder + "/", ""}};
  for (const auto& [name, bytes] : files) entries[kFolder + "/" + name] = bytes;
  return entries;
}

// The full path of a file in the long folder, as a user gives it (on drive Z: under Wine).
std::string full_name(const ScratchDir& dir, const std::string& name) {
  return test_support::reported_path(std::filesystem::weakly_canonical(dir.path()) / kFolder /
                                     name);
}

TEST(Topas2brisalLongPath, NamesTheIntensitiesOfAFileInTheLongFolder) {
  ScratchDir dir;
  dir.make_entries(in_long_folder({{"in.inp", kInput}}));
  expect_run(run_in(dir, {kFolder + "/in.inp", full_name(dir, "out.inp")}), 0, "", dir,
             in_long_folder({{"in.inp", kInput}, {"out.inp", kNamedInput}}));
}

// The input given by its full path and as a relative name is one file: emptying it as the
// output would destroy it.
TEST(Topas2brisalLongPath, RefusesTheInputAsTheOutputThroughAnotherSpelling) {
  ScratchDir dir;
  dir.make_entries(in_long_folder({{"in.inp", kInput}}));
  const std::string output = full_name(dir, "in.inp");
  expect_run(run_in(dir, {kFolder + "/in.inp", output}), 1, crlf_lines({"can't open " + output}),
             dir, in_long_folder({{"in.inp", kInput}}));
}

TEST(Topas2brisalLongPath, AMissingInputInTheLongFolderIsReportedByItsName) {
  ScratchDir dir;
  dir.make_entries(in_long_folder({}));
  const std::string input = kFolder + "/missing.inp";
  expect_run(run_in(dir, {input, "out.inp"}), 1, crlf_lines({"can't open " + input}), dir,
             in_long_folder({}));
}

}  // namespace
