// The clean-up after an update: only the snapshot, the files it lists and the folders this
// leaves empty go, whatever folder the snapshot lies in.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access_watch.h"
#include "fault_file_ops.h"
#include "no_progress.h"
#include "support/temp_tree.h"
#include "upgrader/replace_files.h"

namespace lira {
namespace {

using ::testing::IsEmpty;

struct CleanUpCase {
  const char* name;
  friend void PrintTo(const CleanUpCase& c, std::ostream* os) { *os << c.name; }
  const char* snapshot;               // in docs/, named table.md
  std::vector<const char*> replaced;  // listed files that reach the installation
  std::vector<const char*> gone;      // in docs/
  std::vector<const char*> kept;      // in docs/
  bool succeeds;
};

class CleanUpTest : public ::testing::TestWithParam<CleanUpCase> {
 protected:
  void SetUp() override {
    tree.Write("inst/app.bin", "old app");
    tree.Write("outside/secret", "secret");
    // A documents folder: a Markdown table passed as the snapshot.
    for (const char* name : {"letter.txt", "photo.jpg", "lib/a.so", "lib/notes.txt", "old/b.so"}) {
      tree.Write(std::string("docs/") + name, name);
    }
    tree.Write("docs/table.md", GetParam().snapshot);
    params.installFolder = tree.U("inst");
    params.snapshotFile = tree.U("docs/table.md");
  }

  test::TempTree tree;
  test::NiceFileOps files;
  test::NoProgress progress;
  UpgradeParams params;
};

TEST_P(CleanUpTest, DeletesOnlyWhatTheSnapshotLists) {
  const auto& c = GetParam();
  test::AccessWatch outside(tree.Path("outside"));
  test::AccessWatch installation(tree.Path("inst"));

  EXPECT_EQ(ReplaceFiles(params, files, progress), c.succeeds);

  EXPECT_THAT(outside.Seen(), IsEmpty());
  if (c.replaced.empty()) {
    EXPECT_THAT(installation.Seen(), IsEmpty());
  }
  for (const char* name : c.replaced) EXPECT_EQ(tree.Read(std::string("inst/") + name), name);
  for (const char* name : c.gone) EXPECT_FALSE(tree.Exists(std::string("docs/") + name)) << name;
  for (const char* name : c.kept) EXPECT_TRUE(tree.Exists(std::string("docs/") + name)) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Snapshots, CleanUpTest,
    ::testing::Values(
        // The first listed file is missing: no update of ours, nothing touched.
        CleanUpCase{"FirstListedMissing",
                    "| Name | Size |\n|------|------|\nsummary|2024|x|y\nletter.txt|1|x|y\n",
                    {},
                    {},
                    {"table.md", "letter.txt", "photo.jpg", "lib/a.so", "old/b.so"},
                    false},
        CleanUpCase{"FirstListedIsAFolder",
                    "Title\\\nlib|1|x|y\nletter.txt|1|x|y\n",
                    {},
                    {},
                    {"table.md", "letter.txt", "lib/a.so", "lib/notes.txt"},
                    false},
        // The first file is there: what is listed is copied and goes, nothing else.
        CleanUpCase{"LaterListedMissing",
                    "Title\\\nletter.txt|1|x|y\nmissing.txt|1|x|y\nlib\\a.so|1|x|y\n",
                    {"letter.txt"},
                    {"table.md", "letter.txt", "lib/a.so"},
                    {"photo.jpg", "lib/notes.txt", "old/b.so"},
                    false},
        CleanUpCase{"AllListedBesideOtherFiles",
                    "Title\\\nletter.txt|1|x|y\nold\\b.so|1|x|y\nlib\\a.so|1|x|y\n",
                    {"letter.txt", "old/b.so", "lib/a.so"},
                    // "old" was left empty; "lib" still holds an unlisted file.
                    {"table.md", "letter.txt", "old/b.so", "old"},
                    {"photo.jpg", "lib/notes.txt", "lib"},
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lira
