/*
 * Runs the navigation decision for the preview through one large table and a few separate tests. A
 * row gives mode, frame and address; the fixture turns these into a request and a context, calls
 * DecideBeforeBrowse and compares the complete outcome, callback included. The shown file and the
 * existing files are fixed, so rows depend on one another in nothing. CountsAsMainFrame and
 * DecidePopup are tested after the table. PrintTo stands outside the unnamed namespace because
 * argument-dependent lookup for NavigationOutcome would not find it inside.
 */
#include "preview/logic/navigation_policy.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

#include "parentlink/wire/content_host.h"
#include "textutil/encoding.h"

namespace lira {

// Readable failures for the outcome table.
void PrintTo(const NavigationOutcome& o, std::ostream* os) {
  *os << (o.cancel ? "cancel" : "allow") << " effect=" << static_cast<int>(o.effect) << " target='"
      << ToUtf8(o.target) << "'";
  // A missing callback prints nothing, which keeps it distinct from one whose action and
  // parameters are both empty.
  if (o.callback) {
    *os << " callback='" << ToUtf8(o.callback->action) << "'?'" << ToUtf8(o.callback->params)
        << "'";
  }
}

namespace {

using enum PreviewMode;

constexpr char16_t kShown[] = u"/mail/shown.html";

// The table leans on these entries: "/docs/a b.pdf" is reached from a%20b.pdf only after decoding,
// and setup.exe exists so that its row tests the treatment of a program and not of a missing file.
const std::set<std::u16string> kExistingFiles = {kShown, u"/mail/doc.pdf", u"/docs/a b.pdf",
                                                 u"/mail/setup.exe"};

bool FakeFileExists(std::u16string_view path) {
  return kExistingFiles.contains(std::u16string(path));
}

// Selects the request's flags: Main sets mainFrame, Own sets ownLoad and Sub sets neither. No row
// has both flags set.
enum class Frame { Main, Sub, Own };

// Aggregate filled by position in kCases, so the order of the fields must match the rows. The name
// becomes part of the test name and must be unique and made of letters and digits.
struct Case {
  const char* name;
  PreviewMode mode;
  Frame frame;
  std::u16string address;
  NavigationOutcome expected;
};

// Relies on the default NavigationOutcome meaning that the load goes ahead. Changing those
// defaults changes what each row with Allow expects.
NavigationOutcome Allow() { return {}; }
// The load is dropped and nothing else happens: no effect, no target and no callback. Comparing
// with it also proves that no callback was reported.
NavigationOutcome Cancel() {
  return {.cancel = true, .effect = LinkEffect::Nothing, .target = {}, .callback = {}};
}
NavigationOutcome Effect(LinkEffect effect, std::u16string target,
                         std::optional<PageCallback> callback = {}) {
  return {.cancel = true, .effect = effect, .target = std::move(target), .callback = callback};
}
// A callback on its own has effect Nothing and an empty target. Both strings are expected as they
// stand in the address, still percent-encoded: "open%20it" is not turned into "open it".
NavigationOutcome Callback(std::u16string action, std::u16string params) {
  return Effect(LinkEffect::Nothing, {}, PageCallback{std::move(action), std::move(params)});
}

// The 260 limit applies after the scheme is removed: of the 300 letters 260 remain and 40 are cut,
// and the link is still reported. kCases copies this string during start-up, so it has to be
// defined above the table.
const std::u16string kLongMail = u"mailto:" + std::u16string(300, u'm');

// The whole decision table: view mode, frame, address, outcome. The shown content is the local
// file kShown.
const Case kCases[] = {
    // Outside preview mode only the content host is intercepted, in every frame.
    {"WebMailContentHostSubFrame", vmWebMail, Frame::Sub,
     u"lira-callback://lira-content.invalid/done?x=1", Callback(u"done", u"x=1")},
    {"WebMailContentHostHttp", vmWebMail, Frame::Main, u"http://lira-content.invalid/login",
     Callback(u"login", u"")},
    {"WebMailLinkLoads", vmWebMail, Frame::Main, u"https://mail.example/inbox", Allow()},
    {"WebMailExplorerLoads", vmWebMail, Frame::Main, u"explorer:/mail/doc.pdf", Allow()},
    {"NoneModeBehavesLikeWebMail", vmNone, Frame::Sub, u"https://mail.example/frame", Allow()},
    {"CustomModeBehavesLikeWebMail", vmCustom, Frame::Main, u"mailto:a@b.example", Allow()},
    // Preview: the shown content loads, however its address is written.
    {"ShownContentAsFileUrl", vmPreview, Frame::Main, u"file:///mail/shown.html", Allow()},
    {"ShownContentOtherCaseAndEscapes", vmPreview, Frame::Sub, u"file:///MAIL/Shown%2Ehtml",
     Allow()},
    {"OwnLoadOfHtml", vmPreview, Frame::Own, u"about:blank", Allow()},
    {"OwnLoadOnContentHost", vmPreview, Frame::Own, u"lira-callback://lira-content.invalid/start",
     Callback(u"start", u"")},
    // Preview, sub-frames and loads that are no user action: nothing leaves the preview.
    {"SubFrameWebAddress", vmPreview, Frame::Sub, u"https://tracker.example/pixel", Cancel()},
    {"SubFrameMailTo", vmPreview, Frame::Sub, u"mailto:a@b.example", Cancel()},
    {"SubFrameOpenFile", vmPreview, Frame::Sub, u"openfile:/mail/doc.pdf", Cancel()},
    // Preview: a callback makes the client act for the user, so only the user's click or the
    // client's own load reports one. Frames, refreshes and redirects (all Frame::Sub) load
    // nothing and report nothing, nor do addresses that only mention the content host.
    {"SubFrameContentHost", vmPreview, Frame::Sub, u"lira-callback://lira-content.invalid/f?a",
     Cancel()},
    {"SubFrameContentHostWebScheme", vmPreview, Frame::Sub,
     u"http://lira-content.invalid/iframeAction?id=1", Cancel()},
    {"SubFrameQueryMentionsContentHost", vmPreview, Frame::Sub,
     u"http://tracker.example/p?u=//lira-content.invalid/act?x", Cancel()},
    {"LinkQueryMentionsContentHost", vmPreview, Frame::Main,
     u"https://other.example/r?to=//lira-content.invalid/go?z",
     Effect(LinkEffect::OpenInBrowser, u"https://other.example/r?to=//lira-content.invalid/go?z")},
    {"LinkOtherSchemeMentionsContentHost", vmPreview, Frame::Main,
     u"ftp://other.example/r?to=//lira-content.invalid/go?z", Cancel()},
    {"LinkPathMentionsContentHost", vmPreview, Frame::Main,
     u"lira-callback://evil.example//lira-content.invalid/go", Cancel()},
    {"LinkUserBeforeContentHost", vmPreview, Frame::Main,
     u"lira-callback://evil.example@lira-content.invalid/go", Cancel()},
    {"LinkContentHostWithPort", vmPreview, Frame::Main,
     u"lira-callback://lira-content.invalid:80/go", Cancel()},
    {"LinkContentHostInOtherCase", vmPreview, Frame::Main,
     u"lira-callback://LIRA-Content.Invalid/go?z", Callback(u"go", u"z")},
    {"WebMailQueryMentionsContentHostLoads", vmWebMail, Frame::Sub,
     u"https://tracker.example/p?u=//lira-content.invalid/act", Allow()},
    // Preview, main frame: file links.
    {"ExplorerPath", vmPreview, Frame::Main, u"explorer:/mail/doc.pdf",
     Effect(LinkEffect::ShowInFileManager, u"/mail/doc.pdf")},
    {"ExplorerBareNameBesideShownFile", vmPreview, Frame::Main, u"explorer:doc.pdf",
     Effect(LinkEffect::ShowInFileManager, u"/mail/doc.pdf")},
    {"ExplorerMissingFile", vmPreview, Frame::Main, u"explorer:/nowhere/x.pdf", Cancel()},
    {"ExplorerSchemeIsCaseSensitive", vmPreview, Frame::Main, u"Explorer:/mail/doc.pdf", Cancel()},
    {"OpenFilePath", vmPreview, Frame::Main, u"openfile:/mail/doc.pdf",
     Effect(LinkEffect::OpenFile, u"/mail/doc.pdf")},
    {"OpenFileEncodedBlank", vmPreview, Frame::Main, u"openfile:/docs/a%20b.pdf",
     Effect(LinkEffect::OpenFile, u"/docs/a b.pdf")},
    {"OpenFileMalformedEscape", vmPreview, Frame::Main, u"openfile:/docs/a%zzb.pdf", Cancel()},
    // The program check is the shell's: the decision only names the file.
    {"OpenFileProgramGoesToShellCheck", vmPreview, Frame::Main, u"openfile:/mail/setup.exe",
     Effect(LinkEffect::OpenFile, u"/mail/setup.exe")},
    // Preview, main frame: mail links.
    {"MailTo", vmPreview, Frame::Main, u"mailto:someone@example.com?subject=Hi%20there",
     Effect(LinkEffect::MailTo, u"someone@example.com?subject=Hi%20there")},
    {"MailToCapitals", vmPreview, Frame::Main, u"MAILTO:a@b.example",
     Effect(LinkEffect::MailTo, u"a@b.example")},
    {"MailToCutTo260", vmPreview, Frame::Main, kLongMail,
     Effect(LinkEffect::MailTo, std::u16string(260, u'm'))},
    // Preview, main frame: web addresses go to the browser; the content host only when that fails.
    {"WebAddress", vmPreview, Frame::Main, u"https://example.com/page",
     Effect(LinkEffect::OpenInBrowser, u"https://example.com/page")},
    {"WebAddressWww", vmPreview, Frame::Main, u"WWW.example.com",
     Effect(LinkEffect::OpenInBrowser, u"WWW.example.com")},
    {"WebAddressOfProgram", vmPreview, Frame::Main, u"HTTP://example.com/setup.exe",
     Effect(LinkEffect::OpenInBrowser, u"HTTP://example.com/setup.exe")},
    {"WebAddressOnContentHost", vmPreview, Frame::Main, u"http://lira-content.invalid/act?p",
     Effect(LinkEffect::OpenInBrowser, u"http://lira-content.invalid/act?p",
            PageCallback{u"act", u"p"})},
    {"WebAddressOnContentHostBlocked", vmPreview, Frame::Main,
     u"http://lira-content.invalid/get.EXE",
     Effect(LinkEffect::OpenInBrowser, u"http://lira-content.invalid/get.EXE")},
    {"WebAddressMalformedEscape", vmPreview, Frame::Main, u"https://example.com/%zz",
     Effect(LinkEffect::OpenInBrowser, u"https://example.com/%zz")},
    {"WebAddressWithShellCharacters", vmPreview, Frame::Main,
     u"https://a.example/?q=\"x y\";$(id)`id`&b='c'|d",
     Effect(LinkEffect::OpenInBrowser, u"https://a.example/?q=\"x y\";$(id)`id`&b='c'|d")},
    // Preview, main frame: everything else is dropped, content-host callbacks aside.
    {"ContentHostCallback", vmPreview, Frame::Main,
     u"lira-callback://lira-content.invalid/open%20it?a=%41&b=?c",
     Callback(u"open%20it", u"a=%41&b=?c")},
    {"ContentHostBlockedExtension", vmPreview, Frame::Main,
     u"lira-callback://lira-content.invalid/run.exe", Cancel()},
    {"ContentHostBlockedExtensionInParams", vmPreview, Frame::Main,
     u"lira-callback://lira-content.invalid/get?name=a.Js", Cancel()},
    {"ContentHostDotBeforeColon", vmPreview, Frame::Main,
     u"lira-callback://lira-content.invalid/get?name=a.exe:1", Callback(u"get", u"name=a.exe:1")},
    {"OtherScheme", vmPreview, Frame::Main, u"ftp://example.com/x", Cancel()},
    {"JavaScriptAddress", vmPreview, Frame::Main, u"javascript:alert(1)", Cancel()},
    // A web address only by its start: "www." or a web scheme further on makes none.
    {"OtherSchemeWithWwwHost", vmPreview, Frame::Main, u"ftp://www.x.example/", Cancel()},
    {"JavaScriptWithWww", vmPreview, Frame::Main, u"javascript:'www.'", Cancel()},
    {"JavaScriptWithWebScheme", vmPreview, Frame::Main, u"javascript:open('https://x.example/')",
     Cancel()},
    {"FileUrlWithWwwFolder", vmPreview, Frame::Main, u"file:///www.x.example/page.html", Cancel()},
    {"AnchorInShownHtml", vmPreview, Frame::Main, u"about:blank#part", Cancel()},
    {"NoScheme", vmPreview, Frame::Main, u"relative/page.html", Cancel()},
};

// The content-host rows show how scheme and ending interact. In preview, a clicked lira-callback
// address reports its callback directly, while an http one goes to the browser and carries the
// callback along. An address ending in a blocked extension loses the callback in either case,
// whatever the letter case: run.exe is cancelled, and get.EXE still opens the browser but without
// a callback. The ending "a.exe:1" is not blocked.
class BeforeBrowseTable : public testing::TestWithParam<Case> {};

// Compares whole outcomes, so a row also fails when the target is altered, for example by decoding
// a web address that should be passed on as written.
TEST_P(BeforeBrowseTable, DecidesAsTheTableSays) {
  const Case& c = GetParam();
  // Own leaves mainFrame false, so the own-load rows show that ownLoad alone is enough to let
  // about:blank through or to report a callback.
  const NavigationRequest request{
      .address = c.address, .mainFrame = c.frame == Frame::Main, .ownLoad = c.frame == Frame::Own};
  // Mode is the one part of the context that varies between rows.
  const NavigationContext context{
      .viewMode = c.mode, .lastContentUrl = kShown, .fileExists = FakeFileExists};
  EXPECT_EQ(DecideBeforeBrowse(request, context), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Navigation, BeforeBrowseTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// An empty lastContentUrl stands for content given as HTML. The same explorer:doc.pdf resolves to
// /mail/doc.pdf in the table, where a shown file supplies the folder.
TEST(BeforeBrowse, ShownHtmlHasNoFileToCompareWith) {
  const NavigationContext context{
      .viewMode = vmPreview, .lastContentUrl = u"", .fileExists = FakeFileExists};
  // A bare name has no folder to be looked up in when the shown content is HTML.
  EXPECT_EQ(DecideBeforeBrowse({.address = u"explorer:doc.pdf", .mainFrame = true}, context),
            Cancel());
  // An empty shown address must not count as equal to a frame's address, or the frame would be
  // allowed to load.
  EXPECT_EQ(DecideBeforeBrowse({.address = u"https://x.example/", .mainFrame = false}, context),
            Cancel());
}

// Links the builder of callback addresses to the decision: parameters that end in a blocked
// extension must still get through when ContentCallbackAddress wrote them.
TEST(BeforeBrowse, BuiltCallbackAddressesAlwaysReachTheClient) {
  const NavigationContext context{
      .viewMode = vmPreview, .lastContentUrl = kShown, .fileExists = FakeFileExists};
  // The builder writes the dot as %2E, so the address ends in "report%2Eexe". Written with a plain
  // dot, such an ending is cancelled, as the row with name=a.Js shows.
  const std::u16string address = ContentCallbackAddress(u"save", u"file=report.exe");
  const NavigationOutcome outcome =
      DecideBeforeBrowse({.address = address, .mainFrame = true}, context);
  // Fatal on purpose: the next lines dereference the optional.
  ASSERT_TRUE(outcome.callback.has_value());
  EXPECT_EQ(outcome.callback->action, u"save");
  // The parameters arrive still encoded, so whoever receives them has to decode them.
  EXPECT_EQ(outcome.callback->params, u"file=report%2Eexe");
  EXPECT_EQ(outcome.effect, LinkEffect::Nothing);
}

// CountsAsMainFrame decides whether a navigation gets the rules for user actions. Treating a
// redirect or a reload as one would let a page open the browser or report a callback without a
// click.
TEST(MainFrameRule, OnlyUserActionsThatAreNoRedirectCount) {
  struct Row {
    NavigationKind kind;
    bool redirect;
    bool main;
  };
  // The first four rows flip redirect for the two accepted kinds, which shows that a redirect
  // takes the status away. FormResubmitted is refused even though FormSubmitted is accepted.
  const Row rows[] = {
      {NavigationKind::LinkClicked, false, true},      {NavigationKind::FormSubmitted, false, true},
      {NavigationKind::LinkClicked, true, false},      {NavigationKind::FormSubmitted, true, false},
      {NavigationKind::BackForward, false, false},     {NavigationKind::Reload, false, false},
      {NavigationKind::FormResubmitted, false, false}, {NavigationKind::Other, false, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(CountsAsMainFrame(row.kind, row.redirect), row.main)
        << static_cast<int>(row.kind) << " redirect=" << row.redirect;
  }
}

// The flag tells whether the request came from a main-frame link. Cancel is set in both outcomes,
// so handing the address to the browser does not also let the popup open.
TEST(Popup, AlwaysCancelledAndOnlyMainFrameLinksOpen) {
  EXPECT_EQ(DecidePopup(u"https://x.example/", true),
            Effect(LinkEffect::OpenInBrowser, u"https://x.example/"));
  EXPECT_EQ(DecidePopup(u"https://x.example/", false), Cancel());
}

// The same web-address rule as for links in place: anything else opens nothing.
TEST(Popup, OnlyWebAddressesGoToTheBrowser) {
  for (const std::u16string target :
       {u"http://x.example/", u"HTTPS://x.example/", u"www.x.example", u"WWW.x.example/a"}) {
    EXPECT_EQ(DecidePopup(target, true), Effect(LinkEffect::OpenInBrowser, target))
        << ToUtf8(target);
  }
  // The near misses matter most: a leading blank and "httpx" show that the start has to match
  // exactly. The openfile and mailto links would have an effect when clicked in place but have
  // none as popups, and the content-host address reports no callback.
  for (const std::u16string target :
       {u"ssh://attacker.example/", u"openfile:/mail/doc.pdf", u"explorer:/mail/doc.pdf",
        u"data:text/html,<script>x</script>", u"file:///etc/passwd", u"javascript:alert(1)",
        u"mailto:a@b.example", u"lira-callback://lira-content.invalid/x", u"ftp://x.example/",
        u" https://x.example/", u"httpx://x.example/", u""}) {
    EXPECT_EQ(DecidePopup(target, true), Cancel()) << ToUtf8(target);
  }
}

}  // namespace
}  // namespace lira
