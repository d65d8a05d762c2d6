// The content loader with a stand-in engine that gets its load events in any order: only the
// latest request is loaded, our loads are known when the engine asks about them, the work after
// a load follows only the load it belongs to, and content whose web process ended comes back
// until it keeps ending it.
#include "preview/logic/content_loader.h"

#include <gmock/gmock.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "textutil/encoding.h"

namespace lira {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Records each load as "<call> <argument>" in the transcript.
class FakeTarget : public IContentTarget {
 public:
  explicit FakeTarget(std::vector<std::string>& transcript) : transcript_(transcript) {}
  std::vector<std::u16string> LoadHtml(const std::string& html) override {
    return Note("LoadHtml " + (html == ProcessEndedNotice() ? "notice" : html), u"about:blank");
  }
  std::vector<std::u16string> LoadUri(const std::u16string& uri) override {
    return Note("LoadUri " + ToUtf8(uri), uri);
  }
  std::vector<std::u16string> GoBack() override { return Step("GoBack", back); }
  std::vector<std::u16string> GoForward() override { return Step("GoForward", forward); }
  std::vector<std::u16string> Reload() override { return Note("Reload", u"http://shown/"); }
  void SetRemoteContentBlocked(bool blocked, std::int32_t load) override {
    transcript_.push_back("rule " + std::to_string(blocked ? 1 : 0) + " " + std::to_string(load));
  }

  std::u16string back;  // empty: no history to go to
  std::u16string forward;

 private:
  std::vector<std::u16string> Note(std::string call, std::u16string address) {
    transcript_.push_back(std::move(call));
    return {std::move(address)};
  }
  std::vector<std::u16string> Step(std::string call, const std::u16string& to) {
    return to.empty() ? std::vector<std::u16string>{} : Note(std::move(call), to);
  }
  std::vector<std::string>& transcript_;
};

class ContentLoaderTest : public ::testing::Test {
 protected:
  // Runs a script of words: "html:X" and "uri:X" request content, "back", "forward", "reload"
  // and "stop" too; "backto:X" gives the engine a history entry X to go back to; "idle" lets the
  // main loop hand over; "ask:X" is the engine asking about a navigation to X ("click:X" a user's
  // click, "redirect:X" a redirect, "history:X" a history step, "reloading:X" a reload); "start"
  // and "finish" are load events, "crash" the end of the web process, "wait:N" N seconds passing;
  // "load", "block" and "report" set the rule for remote content of the next loads, "blocked:N:X"
  // is the engine's word that load N was refused X. The transcript gets the loads, "own" or
  // "foreign" for each question, "ours" or "page" for each load end, "scheduled" when a hand-over
  // is asked for, "rule B N" for each rule the engine is given and "reported X" for each report of
  // blocked content.
  std::vector<std::string> Run(const std::string& script) {
    std::istringstream words(script);
    for (std::string word; words >> word;) Do(word);
    return transcript;
  }

  void Do(const std::string& word) {
    const auto colon = word.find(':');
    const std::string verb = word.substr(0, colon);
    const std::u16string arg = colon == std::string::npos ? u"" : FromUtf8(word.substr(colon + 1));
    using Kind = ContentRequest::Kind;
    if (verb == "html") {
      loader.Request({Kind::Html, {}, std::make_shared<const std::string>(ToUtf8(arg))});
    }
    if (verb == "uri") loader.Request({Kind::Address, arg});
    if (verb == "back") loader.Request({Kind::Back, {}});
    if (verb == "forward") loader.Request({Kind::Forward, {}});
    if (verb == "reload") loader.Request({Kind::Reload, {}});
    if (verb == "stop") loader.DropPending();
    if (verb == "backto") target.back = arg;
    if (verb == "idle") loader.HandOver();
    if (verb == "ask") Ask(NavigationKind::Other, false, arg);
    if (verb == "click") Ask(NavigationKind::LinkClicked, false, arg);
    if (verb == "redirect") Ask(NavigationKind::Other, true, arg);
    if (verb == "history") Ask(NavigationKind::BackForward, false, arg);
    if (verb == "reloading") Ask(NavigationKind::Reload, false, arg);
    if (verb == "start") loader.OnLoadEvent(LoadEvent::Started);
    if (verb == "finish") loader.OnLoadEvent(LoadEvent::Finished);
    if (verb == "crash") loader.OnLoadEvent(LoadEvent::ProcessEnded);
    if (verb == "wait") now += std::chrono::seconds(std::stoi(ToUtf8(arg)));
    if (verb == "load") rule = RemoteContentRule::Load;
    if (verb == "block") rule = RemoteContentRule::Block;
    if (verb == "report") rule = RemoteContentRule::BlockAndReport;
    if (verb == "blocked") {
      const std::size_t split = arg.find(u':');
      loader.OnRemoteContentBlocked(std::stoi(ToUtf8(arg.substr(0, split))), arg.substr(split + 1));
    }
  }

  void Ask(NavigationKind kind, bool redirect, const std::u16string& address) {
    transcript.push_back(loader.TakeOwnNavigation(kind, redirect, address) ? "own" : "foreign");
  }

  std::vector<std::string> transcript;
  FakeTarget target{transcript};
  PageProcessRecovery::Clock::time_point now{};
  RemoteContentRule rule = RemoteContentRule::Load;
  ContentLoader loader{
      {.scheduleHandOver = [this] { transcript.push_back("scheduled"); },
       .loadEnded = [this](bool ours) { transcript.push_back(ours ? "ours" : "page"); },
       .remoteContentRule = [this] { return rule; },
       .remoteContentBlocked =
           [this](const std::u16string& address) {
             transcript.push_back("reported " + ToUtf8(address));
           }},
      PageProcessRecovery([this] { return now; })};
};

TEST_F(ContentLoaderTest, NothingLoadsBeforeTheEngineMay) {
  EXPECT_THAT(Run("html:a uri:http://b/ idle"), IsEmpty());
  loader.SetTarget(&target);
  EXPECT_THAT(Run("idle"), ElementsAre("scheduled", "LoadUri http://b/"));
}

TEST_F(ContentLoaderTest, ABurstBecomesOneLoadOfTheLatest) {
  loader.SetTarget(&target);
  std::string burst;
  for (int i = 0; i < 100; ++i) burst += "html:m" + std::to_string(i) + " ";
  EXPECT_THAT(Run(burst + "idle idle"), ElementsAre("scheduled", "LoadHtml m99"));
}

TEST_F(ContentLoaderTest, StopForgetsTheRequestNotYetHandedOver) {
  loader.SetTarget(&target);
  EXPECT_THAT(Run("html:a stop idle"), ElementsAre("scheduled"));
}

TEST_F(ContentLoaderTest, NoTargetNoLoad) {
  loader.SetTarget(&target);
  loader.SetTarget(nullptr);
  EXPECT_THAT(Run("html:a idle"), IsEmpty());
}

struct LoadCase {
  const char* name;
  const char* script;  // run after the target is set; "scheduled" lines are left out
  std::vector<std::string> transcript;
};

void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

class LoadSequenceTest : public ContentLoaderTest,
                         public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadSequenceTest, FollowsTheLoadOfTheLatestRequest) {
  loader.SetTarget(&target);
  std::vector<std::string> lines;
  for (const std::string& line : Run(GetParam().script)) {
    if (line != "scheduled") lines.push_back(line);
  }
  EXPECT_EQ(lines, GetParam().transcript);
}

const LoadCase kLoadCases[] = {
    {"OursEndsOnce", "html:a idle ask:about:blank start finish", {"LoadHtml a", "own", "ours"}},
    {"EachLoadHandedOverPassesOnceInOrder",
     "html:a idle html:b idle html:c idle ask:about:blank ask:about:blank ask:about:blank "
     "ask:about:blank",
     {"LoadHtml a", "LoadHtml b", "LoadHtml c", "own", "own", "own", "foreign"}},
    {"ManyLoadsInFlightAllPass",
     "html:0 idle html:1 idle html:2 idle html:3 idle html:4 idle html:5 idle html:6 idle "
     "html:7 idle html:8 idle html:9 idle ask:about:blank ask:about:blank ask:about:blank "
     "ask:about:blank ask:about:blank ask:about:blank ask:about:blank ask:about:blank "
     "ask:about:blank ask:about:blank start finish",
     {"LoadHtml 0", "LoadHtml 1", "LoadHtml 2", "LoadHtml 3", "LoadHtml 4", "LoadHtml 5",
      "LoadHtml 6", "LoadHtml 7", "LoadHtml 8", "LoadHtml 9", "own",        "own",
      "own",        "own",        "own",        "own",        "own",        "own",
      "own",        "own",        "ours"}},
    {"AskingAboutANewerOneDropsTheOlderUnasked",
     "uri:http://a/ idle uri:http://b/ idle ask:http://b/ ask:http://a/",
     {"LoadUri http://a/", "LoadUri http://b/", "own", "foreign"}},
    {"UserActionsAndRedirectsAreNeverOurs",
     "uri:http://h/ idle click:http://h/ redirect:http://h/ ask:http://other/ ask:http://h/",
     {"LoadUri http://h/", "foreign", "foreign", "foreign", "own"}},
    {"EventsBeforeTheDecisionBelongToAnOlderLoad",
     "html:a idle ask:about:blank start html:b idle finish start finish ask:about:blank start "
     "finish",
     {"LoadHtml a", "own", "LoadHtml b", "own", "ours"}},
    {"AnOlderLoadAskedAboutFirstIsNotOurs",
     "html:a idle html:b idle ask:about:blank start finish ask:about:blank start finish",
     {"LoadHtml a", "LoadHtml b", "own", "own", "ours"}},
    {"AnEndWithoutAStartIsNotOurs",
     "html:a idle ask:about:blank finish start finish",
     {"LoadHtml a", "own", "ours"}},
    {"TheErrorPageAfterAFailedLoadIsThePages",
     "uri:file:///gone idle ask:file:///gone start finish start finish",
     {"LoadUri file:///gone", "own", "ours", "page"}},
    {"PageLoadsInPlaceEndAsThePages",
     "start finish click:http://x/ start finish",
     {"page", "foreign", "page"}},
    {"APageLoadCutShortByOursEndsAsOurs",
     "start html:a idle ask:about:blank start finish",
     {"LoadHtml a", "own", "ours"}},
    {"HistoryWithNowhereToGoLoadsNothing", "back forward idle start finish", {"page"}},
    {"ReloadIsOurs", "reload idle reloading:http://shown/ start finish", {"Reload", "own", "ours"}},
    // Mails, addresses and history steps may all lead to "about:blank": a question is matched
    // by its kind too, else an older step would take the mail's question and the mail, refused,
    // would leave the step's page on the screen.
    {"AStepAskedAboutUnderAnotherAddressLeavesTheMailOurs",
     "backto:file:///f back idle html:b idle history:about:blank ask:about:blank start finish",
     {"GoBack", "LoadHtml b", "own", "own", "ours"}},
    {"AStepTheEngineDropsUnaskedNeverTakesTheMailsQuestion",
     "backto:about:blank back idle back idle html:b idle history:about:blank ask:about:blank "
     "start finish",
     {"GoBack", "GoBack", "LoadHtml b", "own", "own", "ours"}},
    {"AnAddressIsNotAReload",
     "reload idle uri:http://shown/ idle ask:http://shown/ start finish",
     {"Reload", "LoadUri http://shown/", "own", "ours"}},
    // The web process ends.
    {"TheMailComesBackAsOursWithoutItsDeadLoadsEvents",
     "html:a idle ask:about:blank start crash finish idle ask:about:blank start finish",
     {"LoadHtml a", "own", "LoadHtml a", "own", "ours"}},
    {"AnAddressComesBack",
     "uri:http://a/ idle crash idle",
     {"LoadUri http://a/", "LoadUri http://a/"}},
    {"AReloadComesBackAsAReload", "reload idle crash idle", {"Reload", "Reload"}},
    {"APageThatMovedOnIsReloaded",
     "html:a idle ask:about:blank start finish start finish crash idle",
     {"LoadHtml a", "own", "ours", "page", "Reload"}},
    {"NothingShownNothingComesBack", "crash idle", {}},
    {"ARequestStillToComeIsShownInstead",
     "html:a idle html:b crash idle",
     {"LoadHtml a", "LoadHtml b"}},
    {"TheThirdEndWithinTenSecondsGivesUp",
     "html:a idle crash idle wait:4 crash idle wait:5 crash idle crash idle",
     {"LoadHtml a", "LoadHtml a", "LoadHtml a", "LoadHtml notice", "LoadHtml notice"}},
    {"EndsFurtherApartKeepShowingIt",
     "html:a idle crash idle wait:6 crash idle wait:4 crash idle",
     {"LoadHtml a", "LoadHtml a", "LoadHtml a", "LoadHtml a"}},
    {"TheNextRequestStartsAfresh",
     "html:a idle crash idle crash idle crash idle html:b idle crash idle crash idle",
     {"LoadHtml a", "LoadHtml a", "LoadHtml a", "LoadHtml notice", "LoadHtml b", "LoadHtml b",
      "LoadHtml b"}},
    // Remote content: one report per shown mail, never for a mail replaced before it showed.
    {"LoadingEverythingTellsTheEngineNothing",
     "html:a idle ask:about:blank start finish",
     {"LoadHtml a", "own", "ours"}},
    {"BlockedContentIsReportedOnceTheMailShows",
     "report html:a idle blocked:1:http://x/ ask:about:blank start blocked:1:http://y/ finish",
     {"rule 1 1", "LoadHtml a", "own", "ours", "reported http://x/"}},
    {"ContentBlockedAfterTheMailShowedIsReportedAtOnce",
     "report html:a idle ask:about:blank start finish blocked:1:http://x/ blocked:1:http://y/",
     {"rule 1 1", "LoadHtml a", "own", "ours", "reported http://x/"}},
    {"AMailReplacedBeforeItShowedIsNeverReported",
     "report html:a idle blocked:1:http://a/ html:b idle ask:about:blank ask:about:blank start "
     "finish blocked:1:http://a/",
     {"rule 1 1", "LoadHtml a", "rule 1 2", "LoadHtml b", "own", "own", "ours"}},
    {"ABurstIsOneLoadAndOneReport",
     "report html:a html:b html:c idle blocked:1:http://c/ ask:about:blank start finish",
     {"rule 1 1", "LoadHtml c", "own", "ours", "reported http://c/"}},
    {"BlockingWithoutReportSaysNothing",
     "block html:a idle blocked:1:http://x/ ask:about:blank start finish",
     {"rule 1 1", "LoadHtml a", "own", "ours"}},
    {"AllowingTheMailLetsItsContentGoOnce",
     "report html:a idle load html:a idle html:b idle blocked:2:http://x/ ask:about:blank "
     "ask:about:blank ask:about:blank start finish",
     {"rule 1 1", "LoadHtml a", "rule 0 2", "LoadHtml a", "LoadHtml b", "own", "own", "own",
      "ours"}},
    {"EachShowingOfABlockedMailIsReported",
     "report html:a idle ask:about:blank start blocked:1:http://x/ finish reload idle "
     "reloading:http://shown/ start blocked:2:http://x/ finish",
     {"rule 1 1", "LoadHtml a", "own", "ours", "reported http://x/", "rule 1 2", "Reload", "own",
      "ours", "reported http://x/"}},
};

INSTANTIATE_TEST_SUITE_P(Loads, LoadSequenceTest, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lira
