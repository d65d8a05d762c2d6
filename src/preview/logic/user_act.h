// Whether a link or form that the engine reports as activated was the user's own act. The engine
// reports a keyboard activation as a click with the left button, and a mail can move the focus
// itself (autofocus) or act on a key it chose (accesskey); the view's real input events tell
// the user's acts apart.
#pragma once

namespace lira {

// A key the user pressed on the view.
struct ViewKey {
  bool tab = false;              // Tab or Shift+Tab: moves the focus
  bool activation = false;       // Enter or Space: activates the focused element
  bool commandModifier = false;  // Alt, Ctrl, Super or Meta held: an access key, a shortcut
};

class UserActs {
 public:
  // A new document: whatever has the focus now, the mail gave it.
  void DocumentShown();
  // A pointer button pressed on the view: the click focuses what it hits, or nothing.
  void PointerPressed();
  void KeyPressed(const ViewKey& key);

  // True when the latest input was a pointer click, or an activation key on an element the user
  // focused (by a click or by Tab) since the document was shown.
  bool LatestIsUsersAct() const;

 private:
  enum class Input { Nothing, Pointer, ActivationKey, OtherKey };
  Input latest_ = Input::Nothing;
  bool userGaveFocus_ = false;
};

}  // namespace lira
