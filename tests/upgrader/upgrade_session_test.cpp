#include "upgrader/upgrade_session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "fault_file_ops.h"
#include "no_progress.h"
#include "support/temp_tree.h"

namespace lira {
namespace {

using ::testing::_;
using ::testing::StrictMock;
using ::testing::Throw;

class MockView : public IUpgradeView {
 public:
  MOCK_METHOD(void, ShowView, (UpgradeStep), (override));
  MOCK_METHOD(void, SetProgress, (int), (override));
  MOCK_METHOD(void, SetDownloadAddress, (const std::u16string&), (override));
  MOCK_METHOD(void, ShowErrorBox, (const std::u16string&), (override));
  MOCK_METHOD(void, CloseWindow, (), (override));
};

class MockLauncher : public IProgramLauncher {
 public:
  MOCK_METHOD(bool, StartProgram, (const std::u16string&), (override));
};

class NoProcesses : public IProcessTable {
 public:
  bool ProcessExists(std::u16string_view) override { return false; }
  bool KillProcessByName(std::u16string_view) override { return false; }
};

class UpgradeSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.Write("inst/Morvel", "client");
    params.installFolder = tree.U("inst");
    params.clientExe = u"Morvel";
    params.downloadUrl = u"https://dl.example/full.run";
    ASSERT_TRUE(files.OpenInstallation(params.installFolder));
  }

  test::TempTree tree;
  UpgradeParams params;
  StrictMock<MockView> view;
  StrictMock<MockLauncher> launcher;
  NoProcesses processes;
  test::NiceFileOps files;
  UpgradeSession session{params, view, processes, files, launcher};
};

TEST_F(UpgradeSessionTest, SuccessStartsTheClientAndCloses) {
  ::testing::InSequence order;
  EXPECT_CALL(launcher, StartProgram(tree.U("inst/Morvel")));
  EXPECT_CALL(view, CloseWindow());
  session.FinishUpdate({.replaced = true, .error = std::nullopt});
}

TEST_F(UpgradeSessionTest, SuccessWithoutAClientToStartOnlyCloses) {
  EXPECT_CALL(view, CloseWindow()).Times(2);
  params.clientExe = u"Missing";
  session.FinishUpdate({.replaced = true, .error = std::nullopt});
  params.clientExe.clear();
  session.FinishUpdate({.replaced = true, .error = std::nullopt});
}

TEST_F(UpgradeSessionTest, FailureShowsTheFailureViewWithTheLink) {
  EXPECT_CALL(view, ShowView(UpgradeStep::Failed));
  EXPECT_CALL(view, SetDownloadAddress(std::u16string(u"https://dl.example/full.run")));
  session.FinishUpdate({.replaced = false, .error = std::nullopt});
}

TEST_F(UpgradeSessionTest, ErrorThatEscapesTheReplacementIsShownAndTheWindowStays) {
  params.snapshotFile = tree.U("upd/snap.txt");
  EXPECT_CALL(files, OpenUpdate(_)).WillOnce(Throw(std::runtime_error("disk on fire")));
  const ReplaceOutcome outcome = [&] {
    test::NoProgress progress;
    return session.Replace(progress);
  }();
  ASSERT_EQ(outcome.error, u"disk on fire");
  EXPECT_CALL(view, ShowErrorBox(std::u16string(u"disk on fire")));
  session.FinishUpdate(outcome);
}

}  // namespace
}  // namespace lira
