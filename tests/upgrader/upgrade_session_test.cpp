/*
 * Checks how UpgradeSession ends an update: FinishUpdate takes the outcome of Replace and starts
 * the client, closes the window or shows a failure. Most of the tests pass in a hand-made outcome
 * and watch the mock view and the recording launcher. Two sessions share the same params, view and
 * files, one with a launcher and one without. OpenDownloadLink has something to open only after a
 * failure was reported.
 */
#include "upgrader/upgrade_session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "fault_file_ops.h"
#include "no_progress.h"
#include "platform/recording_launcher.h"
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
  MOCK_METHOD(void, ShowAddressToOpen, (), (override));
  MOCK_METHOD(void, ShowErrorBox, (const std::u16string&), (override));
  MOCK_METHOD(void, CloseWindow, (), (override));
};

// Reports that nothing is running, so no test depends on the processes of the machine.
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
    // Tests that go straight to FinishUpdate have no replacement run before it, so the
    // installation is opened here. If this fails, the test body is skipped.
    ASSERT_TRUE(files.OpenInstallation(params.installFolder));
  }

  test::TempTree tree;
  UpgradeParams params;
  // Strict, so a view call that a test does not expect fails it. Tests rely on this to show that
  // the window stays open.
  StrictMock<MockView> view;
  test::RecordingLauncher launcher;
  NoProcesses processes;
  test::NiceFileOps files;
  // Built before SetUp fills params, so the session has to see later changes to them. It must stay
  // below the members it is given.
  UpgradeSession session{params, view, processes, files, &launcher};
  // Run as root for no known user: nothing may be started.
  UpgradeSession startsNothing{params, view, processes, files, nullptr};
};

using Launched = std::vector<std::vector<std::string>>;

TEST_F(UpgradeSessionTest, SuccessStartsTheClientAndCloses) {
  // The launcher is checked inside the call, at the moment of closing; a check after FinishUpdate
  // could not tell which came first.
  EXPECT_CALL(view, CloseWindow()).WillOnce([&] {
    EXPECT_EQ(launcher.launched, Launched{{tree.Path("inst/Morvel").string()}})
        << "the client starts before the window closes";
  });
  session.FinishUpdate({.replaced = true, .error = std::nullopt});
}

TEST_F(UpgradeSessionTest, SuccessWithNobodyToStartTheClientAsSaysSoAndStays) {
  EXPECT_CALL(view, ShowView(UpgradeStep::Upgraded));
  startsNothing.FinishUpdate({.replaced = true, .error = std::nullopt});
}

TEST_F(UpgradeSessionTest, SuccessWithoutAClientToStartOnlyCloses) {
  // Whoever programs may be started as: with no client there is nothing to say.
  EXPECT_CALL(view, CloseWindow()).Times(4);
  for (UpgradeSession* run : {&session, &startsNothing}) {
    params.clientExe = u"Missing";
    run->FinishUpdate({.replaced = true, .error = std::nullopt});
    params.clientExe.clear();
    run->FinishUpdate({.replaced = true, .error = std::nullopt});
  }
  EXPECT_TRUE(launcher.launched.empty());
}

TEST_F(UpgradeSessionTest, FailureShowsTheFailureViewWithTheLink) {
  EXPECT_CALL(view, ShowView(UpgradeStep::Failed));
  EXPECT_CALL(view, SetDownloadAddress(std::u16string(u"https://dl.example/full.run")));
  session.FinishUpdate({.replaced = false, .error = std::nullopt});
  ASSERT_TRUE(session.OpenDownloadLink());
  // Guards back(), which must not be called on an empty vector.
  ASSERT_FALSE(launcher.launched.empty());
  // Only the address is looked for among the arguments, so the test does not depend on which
  // program opens it.
  EXPECT_THAT(launcher.launched.back(), ::testing::Contains("https://dl.example/full.run"));
}

TEST_F(UpgradeSessionTest, FailureWithNobodyToStartTheBrowserAsShowsTheAddressInstead) {
  ::testing::InSequence order;
  EXPECT_CALL(view, ShowView(UpgradeStep::Failed));
  EXPECT_CALL(view, SetDownloadAddress(std::u16string(u"https://dl.example/full.run")));
  EXPECT_CALL(view, ShowAddressToOpen());
  startsNothing.FinishUpdate({.replaced = false, .error = std::nullopt});
  EXPECT_FALSE(startsNothing.OpenDownloadLink());
}

// The launcher and the address are both there; all that is missing is a reported failure.
TEST_F(UpgradeSessionTest, LinkBeforeAnyFailureOpensNothing) {
  EXPECT_FALSE(session.OpenDownloadLink());
  EXPECT_TRUE(launcher.launched.empty());
}

TEST_F(UpgradeSessionTest, ErrorThatEscapesTheReplacementIsShownAndTheWindowStays) {
  params.snapshotFile = tree.U("upd/snap.txt");
  // Thrown from inside the replacement. Replace must catch it and hand its text on in the outcome.
  EXPECT_CALL(files, OpenUpdate(_)).WillOnce(Throw(std::runtime_error("disk on fire")));
  const ReplaceOutcome outcome = [&] {
    test::NoProgress progress;
    return session.Replace(progress);
  }();
  ASSERT_EQ(outcome.error, u"disk on fire");
  EXPECT_CALL(view, ShowErrorBox(std::u16string(u"disk on fire")));
  // The error box is the only view call allowed here; closing the window or showing the failure
  // view would fail the test.
  session.FinishUpdate(outcome);
}

}  // namespace
}  // namespace lira
