/*
 * Follows a context menu from what lies under the pointer to the entries shown, and from a chosen
 * id to the action it runs. For saving an image it goes on through the proposed file name, the
 * dialog and the download. Actions, dialog and downloader are mocks, so neither an engine nor a
 * window is needed. The mocks are strict: a call that no test expected fails it, which is how the
 * tests show that nothing else happened.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "preview/logic/context_menu_commands.h"
#include "preview/logic/context_menu_model.h"
#include "preview/logic/save_resource.h"
#include "textutil/encoding.h"

namespace lira {
namespace {

using ::testing::_;
using ::testing::Return;
using ::testing::StrictMock;

// Free to stand for a separator because no command has the id 0.
constexpr int kSeparator = 0;

// The menu's ids in order, a separator as 0.
std::vector<int> Ids(const std::vector<ContextMenuEntry>& menu) {
  std::vector<int> ids;
  // Labels are dropped here, so tests using this helper check order and grouping only; the label
  // test compares whole entries.
  for (const auto& entry : menu) ids.push_back(entry.separator ? kSeparator : entry.id);
  return ids;
}

// What is under the pointer.
enum Under : unsigned { kSpace = 0, kLink = 1, kSelection = 2, kImage = 4 };

// Turns the bits into flags, so 3 (kLink | kSelection) sets isLink and hasSelection and leaves
// isImage false. Addresses and selected text stay empty: the menu cases depend on the flags alone.
ContextMenuContext Clicked(unsigned under) {
  ContextMenuContext context;
  context.isLink = (under & kLink) != 0;
  context.hasSelection = (under & kSelection) != 0;
  context.isImage = (under & kImage) != 0;
  return context;
}

struct MenuCase {
  const char* name;
  unsigned under;
  std::vector<int> ids;
};

void PrintTo(const MenuCase& c, std::ostream* out) { *out << c.name; }

class ContextMenuModelTest : public ::testing::TestWithParam<MenuCase> {};

TEST_P(ContextMenuModelTest, ShowsTheItemsOfTheContextInOrder) {
  EXPECT_EQ(Ids(BuildContextMenu(Clicked(GetParam().under))), GetParam().ids);
}

// View source ends every menu, and the separator comes only when something stands above it, so
// empty space gives a single entry.
INSTANTIATE_TEST_SUITE_P(
    Contexts, ContextMenuModelTest,
    ::testing::Values(
        MenuCase{"EmptySpace", kSpace, {kCmdViewSource}},
        MenuCase{"Selection", kSelection, {kCmdCopy, kCmdTranslate, kSeparator, kCmdViewSource}},
        MenuCase{"Link", kLink, {kCmdCopyLink, kSeparator, kCmdViewSource}},
        MenuCase{"SelectedLink",
                 kLink | kSelection,
                 {kCmdCopy, kCmdTranslate, kCmdCopyLink, kSeparator, kCmdViewSource}},
        MenuCase{"Image", kImage, {kCmdSaveAs, kSeparator, kCmdViewSource}},
        MenuCase{
            "ImageInLink", kLink | kImage, {kCmdCopyLink, kCmdSaveAs, kSeparator, kCmdViewSource}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ContextMenuModel, LabelsAreTheFixedEnglishTexts) {
  const auto menu = BuildContextMenu(Clicked(kLink | kSelection | kImage));
  // The ids are written as numbers on purpose of comparison: a changed constant would pass the
  // cases above, which use the same constants on both sides, but fails here.
  const std::vector<ContextMenuEntry> expected = {
      {false, 113, u"Copy"},
      {false, 26503, u"Translaction..."},
      {false, 26501, u"Copy Link"},
      {false, 26502, u"Save As..."},
      {true, 0, u""},
      {false, 132, u"View Source..."},
  };
  EXPECT_EQ(menu, expected);
}

// The two engine actions take no argument; the other three get one string each, picked from the
// context by the command.
class MockActions : public IContextMenuActions {
 public:
  MOCK_METHOD(void, EngineCopy, (), (override));
  MOCK_METHOD(void, EngineViewSource, (), (override));
  MOCK_METHOD(void, CopyLinkToClipboard, (const std::u16string&), (override));
  MOCK_METHOD(void, SaveResourceAs, (const std::u16string&), (override));
  MOCK_METHOD(void, TranslateText, (const std::u16string&), (override));
};

class ContextMenuCommandTest : public ::testing::Test {
 protected:
  // The three strings all differ, so a command that took the wrong field would fail its
  // expectation.
  const ContextMenuContext context_{.isLink = true,
                                    .hasSelection = true,
                                    .isImage = true,
                                    .linkUrl = u"https://example.org/page",
                                    .sourceUrl = u"https://example.org/pic.png",
                                    .selectionText = u"some words"};
  StrictMock<MockActions> actions_;
};

TEST_F(ContextMenuCommandTest, EachCommandRunsItsActionWithTheContext) {
  {
    ::testing::InSequence order;
    // These expectations must stay in the order of the ids in the loop below. They join the
    // sequence when they are created, so it still binds them after the block has closed.
    EXPECT_CALL(actions_, EngineCopy());
    EXPECT_CALL(actions_, EngineViewSource());
    EXPECT_CALL(actions_, CopyLinkToClipboard(std::u16string(u"https://example.org/page")));
    EXPECT_CALL(actions_, SaveResourceAs(std::u16string(u"https://example.org/pic.png")));
    EXPECT_CALL(actions_, TranslateText(std::u16string(u"some words")));
  }
  for (const int id : {kCmdCopy, kCmdViewSource, kCmdCopyLink, kCmdSaveAs, kCmdTranslate}) {
    EXPECT_TRUE(RunContextMenuCommand(id, context_, actions_)) << id;
  }
}

TEST_F(ContextMenuCommandTest, AnUnknownIdDoesNothing) {
  // 26504 lies just past the highest command id, 26503, and 0 is the id a separator carries. The
  // strict mock has no expectations here, so a false result that still ran an action would fail.
  EXPECT_FALSE(RunContextMenuCommand(26504, context_, actions_));
  EXPECT_FALSE(RunContextMenuCommand(0, context_, actions_));
}

TEST(SaveAsProposal, NameExtensionAndFilterComeFromTheAddress) {
  struct Case {
    const char16_t* source;
    SaveAsProposal expected;
  };
  // The name is what follows the last slash or backslash, and the extension is looked for in that
  // name only: the dot in "a.b/noext" belongs to a folder, so the extension is empty and the
  // filter falls back to "*". Case is kept, as in ".JPG", and an address ending in a slash
  // proposes an empty name.
  const Case cases[] = {
      {u"https://example.org/img/pic.png", {u"pic.png", u".png", u"*.png", u"*.png"}},
      {u"C:\\Mail\\photo.JPG", {u"photo.JPG", u".JPG", u"*.JPG", u"*.JPG"}},
      {u"https://example.org/a.b/noext", {u"noext", u"", u"*", u"*"}},
      {u"https://example.org/dir/", {u"", u"", u"*", u"*"}},
      {u"pic.gif", {u"pic.gif", u".gif", u"*.gif", u"*.gif"}},
      {u"https://example.org/x.png?size=2",
       {u"x.png?size=2", u".png?size=2", u"*.png?size=2", u"*.png?size=2"}},
      {u"data:image.png:x", {u"data:image.png:x", u"", u"*", u"*"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProposeSaveAs(c.source), c.expected) << ToUtf8(c.source);
  }
}

TEST(SaveAsProposal, TheDefaultExtensionGoesOnlyOnANameWithoutOne) {
  struct Case {
    const char16_t* file;
    const char16_t* ext;
    const char16_t* expected;
  };
  // An extension already typed wins, even if it differs from the default: "pic.jpg" stays as it
  // is. In "/home/u.d/pic" the dot is the folder's, so ".png" is still added.
  const Case cases[] = {
      {u"/home/u/pic", u".png", u"/home/u/pic.png"},
      {u"/home/u/pic.jpg", u".png", u"/home/u/pic.jpg"},
      {u"/home/u.d/pic", u".png", u"/home/u.d/pic.png"},
      {u"/home/u/pic", u"", u"/home/u/pic"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WithDefaultExtension(c.file, c.ext), c.expected) << ToUtf8(c.file);
  }
}

// Run yields the confirmed path, or nullopt when the user cancels.
class MockSaveAsDialog : public ISaveAsDialog {
 public:
  MOCK_METHOD(std::optional<std::u16string>, Run, (const SaveAsProposal&), (override));
};

class MockDownloader : public IResourceDownloader {
 public:
  MOCK_METHOD(bool, DownloadToFile, (const std::u16string&, const std::u16string&), (override));
};

class SaveResourceAsTest : public ::testing::Test {
 protected:
  const std::u16string source_ = u"https://example.org/img/pic.png";
  StrictMock<MockSaveAsDialog> dialog_;
  StrictMock<MockDownloader> downloader_;
};

TEST_F(SaveResourceAsTest, DownloadsTheImageIntoTheConfirmedFile) {
  // The dialog must get exactly the proposal made from the source address, and the path it returns
  // must reach the downloader unchanged.
  EXPECT_CALL(dialog_, Run(ProposeSaveAs(source_)))
      .WillOnce(Return(std::u16string(u"/home/u/Pictures/pic.png")));
  EXPECT_CALL(downloader_, DownloadToFile(source_, std::u16string(u"/home/u/Pictures/pic.png")))
      .WillOnce(Return(true));
  SaveResourceAs(source_, dialog_, downloader_);
}

TEST_F(SaveResourceAsTest, ACancelledDialogDownloadsNothing) {
  // With no expectation set on downloader_, any download after the cancel fails the test.
  EXPECT_CALL(dialog_, Run(_)).WillOnce(Return(std::nullopt));
  SaveResourceAs(source_, dialog_, downloader_);
}

TEST_F(SaveResourceAsTest, AFailedDownloadIsNotReported) {
  EXPECT_CALL(dialog_, Run(_)).WillOnce(Return(std::u16string(u"/nonexistent/dir/pic.png")));
  // False is the downloader's only sign of failure, and SaveResourceAs must swallow it without
  // throwing. WillOnce also rules out a second try, by dialog or by download.
  EXPECT_CALL(downloader_, DownloadToFile(_, _)).WillOnce(Return(false));
  EXPECT_NO_THROW(SaveResourceAs(source_, dialog_, downloader_));
}

}  // namespace
}  // namespace lira
