/*
 * Checks what becomes of a link click or load reported by the engine. Most rows start from Link, a
 * plain click by the user, and change at most one property through With; the others build a bare
 * frame load. Each is paired with a Preview or WebMail context and run through DecideNavigation,
 * where cancel and effect are compared but the target is not. New windows and frame documents have
 * their own entry points, tested at the end.
 */
#include <gtest/gtest.h>

#include "preview/logic/navigation_policy.h"

namespace lira {
namespace {

using enum NavigationKind;
using enum PreviewMode;

// The file check answers false for each path, so no result here can depend on a file being found.
NavigationContext Preview() {
  return {.viewMode = vmPreview,
          .lastContentUrl = u"/mail/shown.html",
          .fileExists = [](std::u16string_view) { return false; }};
}

// Differs from Preview in the mode alone, so a different outcome for the same link is due to the
// mode.
NavigationContext WebMail() {
  NavigationContext context = Preview();
  context.viewMode = vmWebMail;
  return context;
}

// Button 1 and userAct together make this an ordinary click. Tests that need another kind of click
// change the returned value.
EngineNavigation Link(std::u16string address) {
  return {.address = std::move(address), .kind = LinkClicked, .mouseButton = 1, .userAct = true};
}

struct NavigationCase {
  const char* name;
  EngineNavigation navigation;
  NavigationContext context;
  // Independent of effect: a preview link is cancelled in place and yet opens the browser, while a
  // web-mail link has cancel false and no effect.
  bool cancel;
  LinkEffect effect;
};

void PrintTo(const NavigationCase& c, std::ostream* out) { *out << c.name; }

class DecideNavigationTest : public testing::TestWithParam<NavigationCase> {};

TEST_P(DecideNavigationTest, Decides) {
  const NavigationCase& c = GetParam();
  const NavigationOutcome outcome = DecideNavigation(c.navigation, c.context);
  EXPECT_EQ(outcome.cancel, c.cancel);
  EXPECT_EQ(outcome.effect, c.effect);
}

// Takes the navigation by value, so a row changes its own copy. The plain function pointer accepts
// lambdas without captures only.
EngineNavigation With(EngineNavigation navigation, void (*change)(EngineNavigation&)) {
  change(navigation);
  return navigation;
}

// Several rows differ from a neighbour in one input. about:blank passes with ownLoad set and is
// cancelled without it. Clearing userAct keeps a preview link from the browser but does not stop a
// web-mail link from loading in place, whereas Ctrl stops it even there.
INSTANTIATE_TEST_SUITE_P(
    Leash, DecideNavigationTest,
    testing::Values(
        NavigationCase{"PreviewLinkOpensTheBrowser", Link(u"https://example.test/a"), Preview(),
                       true, LinkEffect::OpenInBrowser},
        NavigationCase{"MiddleClickOpensNothing",
                       With(Link(u"https://example.test/a"),
                            [](EngineNavigation& n) { n.mouseButton = kMiddleMouseButton; }),
                       Preview(), true, LinkEffect::Nothing},
        NavigationCase{"CtrlClickOpensNothingEvenInWebMail",
                       With(Link(u"https://example.test/a"),
                            [](EngineNavigation& n) { n.tabModifiers = true; }),
                       WebMail(), true, LinkEffect::Nothing},
        NavigationCase{
            "RedirectedLinkIsAFrameLoad",
            With(Link(u"https://example.test/a"), [](EngineNavigation& n) { n.redirect = true; }),
            Preview(), true, LinkEffect::Nothing},
        NavigationCase{"FrameLoadOpensNothing",
                       EngineNavigation{.address = u"https://example.test/frame", .kind = Other},
                       Preview(), true, LinkEffect::Nothing},
        NavigationCase{"OwnLoadPasses",
                       EngineNavigation{.address = u"about:blank", .kind = Other, .ownLoad = true},
                       Preview(), false, LinkEffect::Nothing},
        NavigationCase{"OtherBlankLoadIsCancelled",
                       EngineNavigation{.address = u"about:blank", .kind = Other}, Preview(), true,
                       LinkEffect::Nothing},
        NavigationCase{"WebMailLinkLoadsInPlace", Link(u"https://example.test/a"), WebMail(), false,
                       LinkEffect::Nothing},
        NavigationCase{"MailToInAnyCase", Link(u"MailTo:bob@example.test"), Preview(), true,
                       LinkEffect::MailTo},
        NavigationCase{
            "LinkActivatedByNoActOfTheUserOpensNothing",
            With(Link(u"https://example.test/a"), [](EngineNavigation& n) { n.userAct = false; }),
            Preview(), true, LinkEffect::Nothing},
        NavigationCase{
            "MailToActivatedByNoActOfTheUserIsNotReported",
            With(Link(u"mailto:bob@example.test"), [](EngineNavigation& n) { n.userAct = false; }),
            Preview(), true, LinkEffect::Nothing},
        NavigationCase{
            "WebMailLinkOfNoActOfTheUserStillLoadsInPlace",
            With(Link(u"https://example.test/a"), [](EngineNavigation& n) { n.userAct = false; }),
            WebMail(), false, LinkEffect::Nothing}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DecideNewWindow, OnlyAPlainUserLinkOpensTheBrowser) {
  EXPECT_EQ(DecideNewWindow(Link(u"https://example.test/a")).effect, LinkEffect::OpenInBrowser);
  EngineNavigation middle = Link(u"https://example.test/a");
  middle.mouseButton = kMiddleMouseButton;
  const EngineNavigation script{.address = u"https://example.test/a", .kind = Other};
  EngineNavigation keyOnAutofocus = Link(u"https://example.test/a");
  keyOnAutofocus.userAct = false;
  // Each of these misses one condition: the middle button, a kind other than LinkClicked, or no
  // act of the user. The window must be cancelled all the same.
  for (const EngineNavigation& navigation : {middle, script, keyOnAutofocus}) {
    const NavigationOutcome outcome = DecideNewWindow(navigation);
    EXPECT_TRUE(outcome.cancel);
    EXPECT_EQ(outcome.effect, LinkEffect::Nothing);
  }
}

// The shown file passes in preview although the context's file check denies it, so the match rests
// on the address. Web mail admits an ordinary frame but still refuses one on the content host.
TEST(RefuseFrameDocument, ByModeAndContent) {
  EXPECT_TRUE(RefuseFrameDocument(u"https://example.test/frame", Preview()));
  EXPECT_FALSE(RefuseFrameDocument(u"file:///mail/shown.html", Preview()));
  EXPECT_FALSE(RefuseFrameDocument(u"https://example.test/frame", WebMail()));
  EXPECT_TRUE(RefuseFrameDocument(u"https://lira-content.invalid/cb", WebMail()));
}

}  // namespace
}  // namespace lira
