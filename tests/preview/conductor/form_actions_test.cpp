// The client's actions and the reports sent back.
#include <gmock/gmock.h>

#include "form_fixture.h"
#include "parentlink/ipc_message.h"
#include "textutil/encoding.h"

namespace lira {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using enum BrowserAction;

struct ActionCase {
  BrowserAction code;
  std::vector<std::string> calls;  // what the browser is asked within a second
};

// GoogleTest finds this overload by argument type and prints the action's name in a failure
// instead of the raw bytes of the case.
void PrintTo(const ActionCase& c, std::ostream* out) { *out << NameOf(c.code); }

// Every received action, with a browser that can go both ways and an address shown.
class ReceivedActionTest : public FormTest, public ::testing::WithParamInterface<ActionCase> {
 protected:
  // Fills the fields of several actions at once, so a case also shows that its action leaves the
  // other fields alone: baSetZoom turns the 150 into level 3 but does not load the Url.
  static ActionRecord Action(BrowserAction code) {
    ActionRecord action = ActionOf(code);
    action.Url = u"https://example.org/next";
    action.ZoomPercent = 150;
    action.HighlightText = u"invoice";
    action.DirectHTML = "<p>mail</p>";
    return action;
  }

  // Brings the form to a settled state before the case begins. Starting with a LoginURL causes a
  // load and a report of its own, and the shown page causes another load, so time must pass and
  // both logs must be emptied afterwards, or these would be counted as effects of the tested
  // action.
  void SetUp() override {
    ConfigRecord config;
    config.LoginURL = u"https://mail.example/login";
    config.TranslationURL = u"https://translate.example/?q=%s";
    StartAttached(config);
    // The factory sets its browser pointer only when the form asks for a browser, so the history
    // flags can be set only after the start.
    browsers.browser->canGoBack = browsers.browser->canGoForward = true;
    ActionRecord shown = ActionOf(baNavigate);
    shown.Url = u"https://example.org/shown";
    Receive(shown);
    timers.Advance(1000);
    browsers.calls.clear();
    TakeReports();
  }
};

TEST_P(ReceivedActionTest, HasItsEffectAndSendsNoReport) {
  Receive(Action(GetParam().code));
  // A second of fake time runs idle work and due timers, so an empty call list means that nothing
  // was put off either.
  timers.Advance(1000);
  EXPECT_EQ(browsers.calls, GetParam().calls);
  EXPECT_THAT(TakeReports(), IsEmpty());
  EXPECT_FALSE(windows.quit);
}

// An empty list is a claim as well: the action asks nothing of the browser, though its record
// carries an address, HTML and a text to highlight. baGetSelectedHtml and baTranslation send the
// same message and differ in its first argument, 2 or 1, which is the one the fake writes down.
const ActionCase kActions[] = {
    {baNone, {}},
    {baPrior, {"GoBack"}},
    {baNext, {"GoForward"}},
    {baStop, {"StopLoad"}},
    {baRefresh, {"Reload"}},
    // Straight to the start page: the highlight does not follow.
    {baHome, {"LoadUri https://mail.example/login"}},
    {baClose, {}},
    {baNavigate, {"LoadUri https://example.org/next"}},
    {baSetZoom, {"SetZoomLevel 3"}},
    {baGetSelectedHtml, {"SendProcessMessage Msg_VisitDom 2"}},
    {baStateChanged, {}},
    {baSearchAndHighlight, {}},
    {baClickActive, {}},
    {baOnKeyDown, {}},
    {baResetHandle, {}},
    {baMailTo, {}},
    {baDragDropFiles, {}},
    {baOpenUrl, {}},
    {baHintStr, {}},
    {baDisplayHTML, {"LoadHtml <p>mail</p>"}},
    {baTranslation, {"SendProcessMessage Msg_VisitDom 1"}},
    {baCallback, {}},
    {baRemoteContentBlocked, {}},
};

// The action names become part of the test names, so they must differ from each other and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Codes, ReceivedActionTest, ::testing::ValuesIn(kActions),
                         [](const auto& info) { return NameOf(info.param.code); });

// The fake engine writes down a history move only while canGoBack or canGoForward is set, so both
// requests leave the list empty.
TEST_F(FormTest, BrowserCannotGoBackOrForward) {
  StartAttached();
  Receive(ActionOf(baPrior));
  Receive(ActionOf(baNext));
  EXPECT_THAT(browsers.calls, IsEmpty());
}

TEST_F(FormTest, ActionsWithoutABrowserDoNothing) {
  // Must be set before the start: the factory looks at it when the browser is asked for, and then
  // returns null.
  browsers.failCreation = true;
  StartAttached();
  TakeReports();
  for (int code = 0; code <= static_cast<int>(baCallback); ++code) {
    ActionRecord action = ActionOf(static_cast<BrowserAction>(code));
    // Gives each code its own address, ending in "a" for code 0, "b" for 1 and "h" for 7, so no
    // request merely repeats the one before.
    action.Url = u"https://example.org/" + std::u16string(1, static_cast<char16_t>(u'a' + code));
    action.DirectHTML = "<p>mail</p>";
    Receive(action);
  }
  timers.Advance(1000);
  EXPECT_EQ(browsers.browser, nullptr);
  EXPECT_THAT(TakeReports(), IsEmpty());
  EXPECT_FALSE(windows.quit);
}

// The close comes first, then the codes from 0 to baCallback. Time advances at the end so that
// work put off by an action would also show up in the call list.
TEST_F(FormTest, ActionsAfterCloseDoNothingInTheBrowser) {
  StartAttached();
  Post(windows.form, {WM_CLOSE});
  EXPECT_TRUE(windows.quit);
  for (int code = 0; code <= static_cast<int>(baCallback); ++code) {
    Receive(ActionOf(static_cast<BrowserAction>(code)));
  }
  timers.Advance(1000);
  EXPECT_THAT(browsers.calls, IsEmpty());
}

TEST_F(FormTest, NavigateWithoutUrlReusesThePreviousOne) {
  StartAttached();
  ActionRecord first = ActionOf(baNavigate);
  first.Url = u"https://example.org/a";
  Receive(first);
  // Lets the first load happen before the second request arrives, so that two separate loads can
  // be counted.
  timers.RunIdle();
  // Written as raw text so that the Url attribute is absent altogether. The 7 is the number of
  // baNavigate, and the address has to come from the request before it.
  ReceiveText("<root DoAction=\"7\"/>");
  timers.RunIdle();
  EXPECT_THAT(browsers.calls,
              ElementsAre("LoadUri https://example.org/a", "LoadUri https://example.org/a"));
}

TEST_F(FormTest, ConfigItemIsReadAlsoWithoutAnAction) {
  StartAttached();
  ConfigRecord config;
  config.LoginURL = u"https://mail.example/";
  // The action is baNone, so the configuration is the only thing this message brings. That it was
  // kept shows when baHome, sent without one, loads the new LoginURL.
  Receive(ActionOf(baNone), &config);
  Receive(ActionOf(baHome));
  // Advancing by 0 lets no time pass but still runs idle work and timers that are due now.
  timers.Advance(0);
  EXPECT_THAT(browsers.calls, ElementsAre("LoadUri https://mail.example/"));
}

TEST_F(FormTest, MalformedMessageChangesNothing) {
  ConfigRecord config;
  config.LoginURL = u"https://mail.example/";
  StartAttached(config);
  timers.Advance(1000);
  // Drops the start's own load of the LoginURL, which would otherwise hide whether the broken
  // message loaded something.
  browsers.calls.clear();
  // The root element is never closed, so this is not well-formed XML, although the action and the
  // ConfigItem stand complete before the break. Neither may take effect: nothing is loaded now,
  // and baHome still goes to the old LoginURL.
  ReceiveText(
      "<root DoAction=\"7\" Url=\"https://example.org/\"><ConfigItem "
      "LoginURL=\"https://evil.example/\"/>");
  ReceiveText("");
  timers.Advance(1000);
  EXPECT_THAT(browsers.calls, IsEmpty());
  Receive(ActionOf(baHome));
  timers.Advance(0);
  EXPECT_THAT(browsers.calls, ElementsAre("LoadUri https://mail.example/"))
      << "the configuration is as it was";
}

// --- Zoom --------------------------------------------------------------------------------------

TEST_F(FormTest, ZoomOf100OrOutsideTheTableIsLevel0) {
  StartAttached();
  // 111 is not a listed percentage, so it ends at the same level 0 as 100 and is not rounded to a
  // neighbour such as 110, which gives level 1.
  for (int percent : {100, 111}) {
    ActionRecord action = ActionOf(baSetZoom);
    action.ZoomPercent = percent;
    Receive(action);
    timers.Advance(300);
  }
  EXPECT_THAT(browsers.calls, ElementsAre("SetZoomLevel 0", "SetZoomLevel 0"));
}

TEST_F(FormTest, EachZoomAppliesAtOnce) {
  StartAttached();
  ActionRecord action = ActionOf(baSetZoom);
  action.ZoomPercent = 50;
  Receive(action);
  action.ZoomPercent = 110;
  Receive(action);
  // No fake time is advanced in this test, so neither call waited for a timer. The first zoom is
  // not swallowed by the second: 50 gives level -4, then 110 gives level 1.
  EXPECT_THAT(browsers.calls, ElementsAre("SetZoomLevel -4", "SetZoomLevel 1"));
}

TEST_F(FormTest, ZoomBeforeTheBrowserIsReadyWaitsForIt) {
  // Keeps the factory from announcing readiness while it creates the browser, so the test chooses
  // the moment with MakeReady.
  browsers.readyLater = true;
  StartAttached();
  ActionRecord action = ActionOf(baSetZoom);
  action.ZoomPercent = 200;
  Receive(action);
  timers.Advance(1000);
  browsers.MakeReady();
  timers.Advance(300);
  EXPECT_THAT(browsers.calls, ElementsAre("SetZoomLevel 5"));
  // Waits on after the zoom was applied, to catch a second call that comes late.
  timers.Advance(1000);
  EXPECT_THAT(browsers.calls, ElementsAre("SetZoomLevel 5")) << "applied once";
}

TEST_F(FormTest, ZoomDuringALoadIsNotRepeatedAtItsEnd) {
  StartAttached();
  ActionRecord page = ActionOf(baNavigate);
  page.Url = u"https://example.org/";
  Receive(page);
  timers.Advance(0);
  ActionRecord action = ActionOf(baSetZoom);
  action.ZoomPercent = 25;
  Receive(action);
  // CompleteLoad ends the navigation the form asked for, and PageLoad then shows a page it did not
  // ask for. Neither brings a second SetZoomLevel: the -6 for 25 percent, set during the load,
  // stays the only one.
  browsers.browser->CompleteLoad(u"https://example.org/");
  browsers.browser->PageLoad(u"https://example.org/b");
  EXPECT_THAT(browsers.calls, ElementsAre("LoadUri https://example.org/", "SetZoomLevel -6"));
}

// --- Handles -----------------------------------------------------------------------------------

class ResetHandleTest : public FormTest {
 protected:
  // Whether the next report goes to `window`.
  bool ReportsGoTo(WindowHandle window) {
    // Causes a real report through the engine's status callback and compares the number of posts
    // before and after. Calling this therefore changes the form's status text and adds a post, so
    // checks for "no report" must come first.
    const std::size_t before = windows.PostedTo(window).size();
    browsers.events->OnStatusMessage(u"https://example.org/link");
    return windows.PostedTo(window).size() == before + 1;
  }
};

TEST_F(ResetHandleTest, MovesToNewWindows) {
  StartAttached();
  constexpr WindowHandle kNewParent = 0x00B00001;
  constexpr WindowHandle kNewReports = 0x00B00002;
  // Both windows have to exist in the fake before the action arrives, because a handle that is no
  // live window is not taken over.
  windows.AddWindow(kNewParent, u"Panel");
  windows.AddWindow(kNewReports);
  ActionRecord action = ActionOf(baResetHandle);
  action.ParentHandle = kNewParent;
  action.IPCHandle = kNewReports;
  Receive(action);
  // The first entry comes from the start, the second from this action. The window and the watch on
  // its parent must move together.
  EXPECT_THAT(windows.parents, ElementsAre(kParent, kNewParent));
  EXPECT_THAT(watches.parents, ElementsAre(kParent, kNewParent));
  EXPECT_THAT(windows.PostedTo(kNewReports), IsEmpty()) << "no report";
  EXPECT_TRUE(ReportsGoTo(kNewReports));
}

TEST_F(ResetHandleTest, WithStaleParentChangesOnlyTheReportWindow) {
  StartAttached();
  constexpr WindowHandle kNewReports = 0x00B00002;
  windows.AddWindow(kNewReports);
  ActionRecord action = ActionOf(baResetHandle);
  // This handle was never added to the fake, so it stands for a parent that is gone. The two
  // handles are judged separately: the report window still changes.
  action.ParentHandle = 0x00B0DEAD;
  action.IPCHandle = kNewReports;
  Receive(action);
  EXPECT_TRUE(ReportsGoTo(kNewReports));
  EXPECT_THAT(windows.parents, ElementsAre(kParent));
  EXPECT_THAT(watches.parents, ElementsAre(kParent));
}

TEST_F(ResetHandleTest, ToTheSameParentDoesNotReparent) {
  StartAttached();
  // The reverse of the stale parent: here the parent is alive but already in use, and the report
  // window is the one that does not exist.
  ActionRecord action = ActionOf(baResetHandle);
  action.ParentHandle = kParent;
  action.IPCHandle = 0x00B0DEAD;
  Receive(action);
  EXPECT_THAT(windows.parents, ElementsAre(kParent));
  EXPECT_TRUE(ReportsGoTo(kReportWindow)) << "a stale report window is not taken";
}

// --- Messages ----------------------------------------------------------------------------------

class IpcMessageTest : public FormTest {
 protected:
  // A block as the client would send it, announcing a navigation.
  std::int32_t SendNavigation() {
    ActionRecord action = ActionOf(baNavigate);
    action.Url = u"https://example.org/sent";
    // The id returned here is what the announcing message carries as its last parameter; the
    // document itself stays in the block.
    return SendBlock(Document(action));
  }
};

TEST_F(IpcMessageTest, FormAndHiddenWindowReadTheAnnouncedBlock) {
  StartAttached();
  const WindowHandle hidden = TakeHiddenWindow();
  for (const WindowHandle window : {windows.form, hidden}) {
    // Each window gets a block of its own, and idle work runs before the next round, so the two
    // loads prove that both windows read their message.
    const std::int32_t id = SendNavigation();
    Post(window, {CM_IPC_MESSAGE, IPC_TAG_ACTION, static_cast<std::uint32_t>(id)});
    timers.RunIdle();
  }
  EXPECT_THAT(browsers.calls,
              ElementsAre("LoadUri https://example.org/sent", "LoadUri https://example.org/sent"));
}

TEST_F(IpcMessageTest, OtherTagIsIgnored) {
  StartAttached();
  const WindowHandle hidden = TakeHiddenWindow();
  const std::int32_t id = SendNavigation();
  const WindowMessage message{CM_IPC_MESSAGE, IPC_TAG_ACTION + 1, static_cast<std::uint32_t>(id)};
  Post(windows.form, message);
  Post(hidden, message);
  EXPECT_THAT(browsers.calls, IsEmpty());
}

// A close to the form window, or to the hidden window (param true).
class FormCloseTest : public FormTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FormCloseTest, DetachesAndEndsTheLoop) {
  StartAttached();
  const WindowHandle hidden = TakeHiddenWindow();
  Post(GetParam() ? hidden : windows.form, {WM_CLOSE});
  // A parent of 0 means detached. Both the form window and the watch on the parent must have let
  // go of kParent, whichever window received the close.
  EXPECT_THAT(windows.parents, ElementsAre(kParent, 0u));
  EXPECT_THAT(watches.parents, ElementsAre(kParent, 0u));
  EXPECT_TRUE(windows.quit);
  EXPECT_TRUE(windows.PostedTo(windows.form).empty()) << "no message to ourselves";
}

INSTANTIATE_TEST_SUITE_P(EitherWindow, FormCloseTest, ::testing::Values(false, true));

// --- Reports -----------------------------------------------------------------------------------

TEST_F(FormTest, ReportsRepeatTheHiddenHandleAndTheLastStatusText) {
  StartAttached();
  browsers.events->OnStatusMessage(u"https://example.org/link");
  browsers.events->OnStatusMessage(u"");
  SelectionRoundTrip(u"selected");
  const auto reports = TakeReports();
  // The four are the start's own baResetHandle, the link text, the empty text and the selection.
  ASSERT_EQ(reports.size(), 4u);
  EXPECT_EQ(reports[0].DoAction, baResetHandle);
  EXPECT_EQ(reports[1].DoAction, baHintStr);
  EXPECT_EQ(reports[1].HintStr, u"https://example.org/link");
  EXPECT_EQ(reports[2].HintStr, u"") << "leaving the link clears the text";
  EXPECT_EQ(reports[3].DoAction, baGetSelectedHtml);
  EXPECT_EQ(reports[3].SelectedHtml, u"selected");
  // Without this check the comparison below would also pass if every report carried a handle of 0.
  ASSERT_NE(reports[0].IPCHandle, 0u);
  for (const auto& report : reports) EXPECT_EQ(report.IPCHandle, reports[0].IPCHandle);
}

TEST_F(FormTest, StatusTextRepeatsInLaterReports) {
  StartAttached();
  browsers.events->OnStatusMessage(u"https://example.org/link");
  SelectionRoundTrip(u"selected");
  const auto reports = TakeReports();
  ASSERT_EQ(reports.size(), 3u);
  // Unlike in the test above, no empty status came in between, so the selection report, third
  // after the start's and the link's, still carries the link.
  EXPECT_EQ(reports[2].HintStr, u"https://example.org/link");
}

TEST_F(FormTest, NoReportWithoutReportWindow) {
  StartAttached();
  windows.RemoveWindow(kReportWindow);
  browsers.events->OnStatusMessage(u"https://example.org/link");
  TakeReports();
  // The fake records a post even when the window is gone. A count of 1, from the start, therefore
  // shows that the form did not even try to post after the removal.
  EXPECT_EQ(windows.PostedTo(kReportWindow).size(), 1u) << "only the first report";
}

}  // namespace
}  // namespace lira
