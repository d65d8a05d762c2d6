/*
 * Replays input sequences on UserActs and checks whether the last one counts as the user's own
 * activation. A click counts by itself. An activation key counts only if a click or Tab since the
 * document was shown set the focus and no command-modifier key came after it. Showing another
 * document forgets all earlier input.
 */
#include "preview/logic/user_act.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lira {
namespace {

// One input the view received, as the adapter reports it.
enum class Step { Shown, Click, Tab, Enter, Space, Letter, AltKey, CtrlEnter };

void Apply(UserActs& acts, Step step) {
  switch (step) {
    case Step::Shown:
      acts.DocumentShown();
      break;
    case Step::Click:
      acts.PointerPressed();
      break;
    case Step::Tab:
      acts.KeyPressed({.tab = true});
      break;
    case Step::Enter:
    case Step::Space:
      acts.KeyPressed({.activation = true});
      break;
    case Step::Letter:
      // A key without flags is no act itself, but it keeps the focus origin: Tab, two letters and
      // Enter still count.
      acts.KeyPressed({});
      break;
    case Step::AltKey:
      acts.KeyPressed({.commandModifier = true});
      break;
    case Step::CtrlEnter:
      // The modifier outweighs the activation flag, so this does not count even on a tabbed
      // element.
      acts.KeyPressed({.activation = true, .commandModifier = true});
      break;
  }
}

struct ActCase {
  const char* name;
  // GoogleTest finds this through the argument type and prints the name in failure messages.
  friend void PrintTo(const ActCase& c, std::ostream* os) { *os << c.name; }
  std::vector<Step> steps;  // the inputs before the engine reports an activation
  bool usersAct;
};

using enum Step;

// How the focused element got the focus, then the key or button that activated it.
const ActCase kCases[] = {
    {"NothingYet", {}, false},
    {"ClickOnTheLink", {Shown, Click}, true},
    {"ClickAfterKeys", {Shown, Enter, AltKey, Click}, true},
    {"EnterOnAutofocus", {Shown, Enter}, false},
    {"SpaceOnAutofocus", {Shown, Space}, false},
    {"EnterOnAutofocusAfterAClickIntoAnEarlierMail", {Shown, Click, Shown, Enter}, false},
    {"AccessKey", {Shown, AltKey}, false},
    {"AccessKeyAfterAClickOnABlankPart", {Shown, Click, AltKey}, false},
    {"EnterWhereAnAccessKeyMovedTheFocus", {Shown, Click, AltKey, Enter}, false},
    {"EnterOnATabbedElement", {Shown, Tab, Enter}, true},
    {"SpaceOnATabbedButton", {Shown, Tab, Space}, true},
    {"EnterOnAClickedElement", {Shown, Click, Enter}, true},
    {"EnterAfterTypingIntoATabbedField", {Shown, Tab, Letter, Letter, Enter}, true},
    {"TypingAloneActsNot", {Shown, Tab, Letter}, false},
    {"TabAlone", {Shown, Tab}, false},
    {"TabbedInAnEarlierMail", {Shown, Tab, Shown, Enter}, false},
    {"CtrlEnterOnATabbedElement", {Shown, Tab, CtrlEnter}, false},
    {"TabAgainAfterAnAccessKey", {Shown, AltKey, Tab, Enter}, true},
};

class UserActsTest : public testing::TestWithParam<ActCase> {};

TEST_P(UserActsTest, OnlyTheUsersClickOrKeyOnWhatTheUserFocusedActs) {
  UserActs acts;
  for (Step step : GetParam().steps) Apply(acts, step);
  EXPECT_EQ(acts.LatestIsUsersAct(), GetParam().usersAct);
}

// The names become part of the test names, so they have to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Inputs, UserActsTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lira
