#include "preview/logic/user_act.h"

namespace lira {

void UserActs::DocumentShown() {
  latest_ = Input::Nothing;
  userGaveFocus_ = false;
}

void UserActs::PointerPressed() {
  latest_ = Input::Pointer;
  userGaveFocus_ = true;
}

void UserActs::KeyPressed(const ViewKey& key) {
  if (key.commandModifier) {
    // An access key may have moved the focus to an element of the mail's choosing.
    latest_ = Input::OtherKey;
    userGaveFocus_ = false;
    return;
  }
  if (key.tab) userGaveFocus_ = true;
  latest_ = key.activation ? Input::ActivationKey : Input::OtherKey;
}

bool UserActs::LatestIsUsersAct() const {
  return latest_ == Input::Pointer || (latest_ == Input::ActivationKey && userGaveFocus_);
}

}  // namespace lira
