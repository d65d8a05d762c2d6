// The content loader with a stand-in engine that gets its load events in any order: only the
// latest request is loaded, our loads are known when the engine asks about them, and the work
// after a load follows only the load it belongs to.
#include "preview/logic/content_loader.h"

#include <gmock/gmock.h>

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
    return Note("LoadHtml " + html, u"about:blank");
  }
  std::vector<std::u16string> LoadUri(const std::u16string& uri) override {
    return Note("LoadUri " + ToUtf8(uri), uri);
  }
  std::vector<std::u16string> GoBack() override { return Step("GoBack", back); }
  std::vector<std::u16string> GoForward() override { return Step("GoForward", forward); }
  std::vector<std::u16string> Reload() override { return Note("Reload", u"http://shown/"); }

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
  // and "stop" too; "idle" lets the main loop hand over; "ask:X" is the engine asking about a
  // navigation to X ("click:X" a user's click, "redirect:X" a redirect); "start" and "finish"
  // are load events. The transcript gets the loads, "own" or "foreign" for each question,
  // "ours" or "page" for each load end, and "scheduled" when a hand-over is asked for.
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
    if (verb == "idle") loader.HandOver();
    if (verb == "ask") Ask(NavigationKind::Other, false, arg);
    if (verb == "click") Ask(NavigationKind::LinkClicked, false, arg);
    if (verb == "redirect") Ask(NavigationKind::Other, true, arg);
    if (verb == "history") Ask(NavigationKind::BackForward, false, arg);
    if (verb == "start") loader.OnLoadEvent(LoadEvent::Started);
    if (verb == "finish") loader.OnLoadEvent(LoadEvent::Finished);
  }

  void Ask(NavigationKind kind, bool redirect, const std::u16string& address) {
    transcript.push_back(loader.TakeOwnNavigation(kind, redirect, address) ? "own" : "foreign");
  }

  std::vector<std::string> transcript;
  FakeTarget target{transcript};
  ContentLoader loader{
      {.scheduleHandOver = [this] { transcript.push_back("scheduled"); },
       .loadEnded = [this](bool ours) { transcript.push_back(ours ? "ours" : "page"); }}};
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
     "uri:http://h/ idle click:http://h/ redirect:http://h/ ask:http://other/ history:http://h/",
     {"LoadUri http://h/", "foreign", "foreign", "foreign", "own"}},
    {"EventsBeforeTheDecisionBelongToAnOlderLoad",
     "html:a idle ask:about:blank start html:b idle finish start finish ask:about:blank start "
     "finish",
     {"LoadHtml a", "own", "LoadHtml b", "own", "ours"}},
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
    {"ReloadIsOurs", "reload idle ask:http://shown/ start finish", {"Reload", "own", "ours"}},
};

INSTANTIATE_TEST_SUITE_P(Loads, LoadSequenceTest, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lira
