/*
 * Tests how a decided outcome is carried out. PerformOutcome receives an outcome and calls the
 * matching method of INavigationActions, here a mock; a callback beside a browser link is the
 * fallback for when no browser opens. Expectations are set before the call and verified when the
 * mock is destroyed at the end of each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "preview/logic/navigation_policy.h"

namespace lira {
namespace {

using testing::_;
using testing::Return;
using testing::StrictMock;

// Used through StrictMock, which turns a call without an expectation into a failure. That is how
// the tests prove that something was not done.
class MockActions : public INavigationActions {
 public:
  MOCK_METHOD(bool, OpenInBrowser, (const std::u16string&), (override));
  MOCK_METHOD(void, SendMailTo, (const std::u16string&), (override));
  MOCK_METHOD(void, SendCallback, (const std::u16string&, const std::u16string&), (override));
  MOCK_METHOD(void, ShowInFileManager, (const std::u16string&), (override));
  MOCK_METHOD(void, OpenWithDefaultApp, (const std::u16string&), (override));
};

NavigationOutcome Outcome(LinkEffect effect, std::u16string target,
                          std::optional<PageCallback> callback = {}) {
  return {.cancel = true, .effect = effect, .target = std::move(target), .callback = callback};
}

TEST(PerformOutcome, BrowserOpenedMeansNoCallback) {
  StrictMock<MockActions> actions;
  // Returning true reports that the browser opened. The outcome carries a callback too, and
  // sending it would act on one click twice.
  EXPECT_CALL(actions, OpenInBrowser(std::u16string(u"http://h/a"))).WillOnce(Return(true));
  PerformOutcome(Outcome(LinkEffect::OpenInBrowser, u"http://h/a", PageCallback{u"a", u""}),
                 actions);
}

TEST(PerformOutcome, NoBrowserFallsBackToTheCallback) {
  StrictMock<MockActions> actions;
  // The false result triggers the fallback, which passes action and parameters as two separate
  // strings.
  EXPECT_CALL(actions, OpenInBrowser(_)).WillOnce(Return(false));
  EXPECT_CALL(actions, SendCallback(std::u16string(u"a"), std::u16string(u"p=1")));
  PerformOutcome(Outcome(LinkEffect::OpenInBrowser, u"http://h/a", PageCallback{u"a", u"p=1"}),
                 actions);
}

// With no callback to fall back on, the failed attempt is the end of it: no retry and no other
// action.
TEST(PerformOutcome, NoBrowserAndNoCallbackDropsTheLink) {
  StrictMock<MockActions> actions;
  EXPECT_CALL(actions, OpenInBrowser(_)).WillOnce(Return(false));
  PerformOutcome(Outcome(LinkEffect::OpenInBrowser, u"http://h/a"), actions);
}

TEST(PerformOutcome, EachEffectReachesItsAction) {
  StrictMock<MockActions> actions;
  EXPECT_CALL(actions, SendMailTo(std::u16string(u"a@b")));
  EXPECT_CALL(actions, ShowInFileManager(std::u16string(u"/f.pdf")));
  EXPECT_CALL(actions, OpenWithDefaultApp(std::u16string(u"/g.pdf")));
  // Belongs to the outcome with effect Nothing, whose callback is sent directly without trying the
  // browser.
  EXPECT_CALL(actions, SendCallback(std::u16string(u"only"), std::u16string()));
  PerformOutcome(Outcome(LinkEffect::MailTo, u"a@b"), actions);
  PerformOutcome(Outcome(LinkEffect::ShowInFileManager, u"/f.pdf"), actions);
  PerformOutcome(Outcome(LinkEffect::OpenFile, u"/g.pdf"), actions);
  PerformOutcome(Outcome(LinkEffect::Nothing, u"", PageCallback{u"only", u""}), actions);
  // Has neither effect nor callback, so a call made here would exceed the expectations above and
  // fail the test.
  PerformOutcome(Outcome(LinkEffect::Nothing, u""), actions);
}

}  // namespace
}  // namespace lira
