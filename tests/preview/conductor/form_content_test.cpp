// The content the form shows: the first load, the client's later requests and blocked remote
// content.
#include <gmock/gmock.h>

#include "form_fixture.h"
#include "preview/logic/remote_content_messages.h"

namespace lira {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using enum BrowserAction;

// --- First load --------------------------------------------------------------------------------

struct StartCase {
  const char* name;
  bool startMessage;  // else the client's windows on the command line
  std::u16string loginUrl;
  BrowserAction startAction;
  std::vector<std::string> calls;
};

void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

class StartContentTest : public FormTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartContentTest, LoadsOnceTheBrowserIsReady) {
  const StartCase& c = GetParam();
  browsers.readyLater = true;
  if (c.startMessage) {
    ActionRecord action = ActionOf(c.startAction);
    action.Url = u"https://example.org/start";
    action.DirectHTML = "<p>start</p>";
    ConfigRecord config;
    config.LoginURL = c.loginUrl;
    config.Email = u"user@mail.example";
    StartAttached(config, action);
  } else {
    windows.AddWindow(kParent);
    windows.AddWindow(kReportWindow);
    form->Start({.startMessage = {}, .parentWindow = kParent, .reportWindow = kReportWindow});
  }
  timers.Advance(1000);
  EXPECT_THAT(browsers.calls, IsEmpty()) << "nothing before the browser is ready";
  browsers.MakeReady();
  timers.Advance(2000);
  EXPECT_EQ(browsers.calls, c.calls);
  EXPECT_EQ(windows.caption, c.startMessage ? u"user@mail.example" : u"");
  EXPECT_THAT(windows.parents, ElementsAre(kParent));
}

const StartCase kStarts[] = {
    {"WindowsOnly", false, u"", baNone, {}},
    {"NoAction", true, u"", baNone, {}},
    {"LoginUrlOnly",
     true,
     u"https://mail.example/login",
     baNone,
     {"LoadUri https://mail.example/login"}},
    {"StartMessageDisplay", true, u"", baDisplayHTML, {"LoadHtml <p>start</p>"}},
    {"StartMessageNavigate", true, u"", baNavigate, {"LoadUri https://example.org/start"}},
    {"LoginUrlWinsOverStartMessage",
     true,
     u"https://mail.example/login",
     baDisplayHTML,
     {"LoadUri https://mail.example/login"}},
};

INSTANTIATE_TEST_SUITE_P(Starts, StartContentTest, ::testing::ValuesIn(kStarts),
                         [](const auto& info) { return std::string(info.param.name); });

// The client learns the preview's window from the first report and may send a mail at once:
// that mail wins over the start message's, whether the browser is ready or not yet.
class ClientAfterStartTest : public FormTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ClientAfterStartTest, LaterContentWinsOverTheStartMessage) {
  ActionRecord start = ActionOf(baDisplayHTML);
  start.DirectHTML = "<p>start</p>";
  browsers.readyLater = !GetParam();
  StartAttached({}, start);
  ActionRecord mail = ActionOf(baDisplayHTML);
  mail.DirectHTML = "<p>client</p>";
  Receive(mail);
  if (!GetParam()) browsers.MakeReady();
  timers.Advance(1000);
  EXPECT_THAT(browsers.calls, ElementsAre("LoadHtml <p>client</p>"));
}

INSTANTIATE_TEST_SUITE_P(BrowserReady, ClientAfterStartTest, ::testing::Values(true, false));

// The conductor's part in blocking remote content: the rule reaches the engine before the load,
// the report names the blocked address, and the reports after it carry no address.
TEST_F(FormTest, BlockedRemoteContentIsReportedWithItsAddressOnly) {
  StartAttached();
  TakeReports();
  ConfigRecord config;
  config.ParentWindow = kParent;
  config.IPCHandle = kReportWindow;
  config.RemoteContent = 2;
  ActionRecord mail = ActionOf(baDisplayHTML);
  mail.DirectHTML = "<img src=http://t.example/p.gif>";
  Receive(mail, &config);
  timers.Advance(1000);
  ASSERT_NE(browsers.browser, nullptr);
  EXPECT_THAT(browsers.calls,
              ElementsAre("RemoteContent 1 1", "LoadHtml <img src=http://t.example/p.gif>"));
  browsers.events->OnProcessMessage(kMsgRemoteContentBlocked,
                                    {std::int32_t{1}, std::u16string(u"http://t.example/p.gif")});
  browsers.browser->CompleteLoad(u"about:blank");
  browsers.events->OnStatusMessage(u"https://example.org/");
  const auto reports = TakeReports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].DoAction, baRemoteContentBlocked);
  EXPECT_EQ(reports[0].Url, u"http://t.example/p.gif");
  EXPECT_EQ(reports[1].DoAction, baHintStr);
  EXPECT_EQ(reports[1].Url, u"");
}

}  // namespace
}  // namespace lira
