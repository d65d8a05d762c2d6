// The user's hands on the test display: pointer and keys through XTest, the popup menu on
// screen, and the clipboard's text.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <optional>
#include <string>

namespace lira::test {

class ScreenInput {
 public:
  // Clipboard requests use a connection of their own, so that their answer reaches no one else.
  ScreenInput(Display* display, Display* clipboardDisplay);
  ~ScreenInput();
  ScreenInput(const ScreenInput&) = delete;
  ScreenInput& operator=(const ScreenInput&) = delete;

  void MoveTo(Window window, int x, int y);
  // Presses and releases `button` `count` times in quick succession (a double click for 2).
  void Click(unsigned button, int count = 1);
  void Key(KeySym key);
  // Whether a top-level window with this title is mapped on the screen.
  bool WindowShown(const std::string& title);
  // Whether a popup menu is mapped on the screen.
  bool PopupMenuShown();
  // Where the shown popup menu is on the screen (root coordinates), if one is.
  std::optional<XRectangle> PopupMenuPlace();
  // The clipboard's text, or nullopt when nobody owns it or it did not answer in time.
  std::optional<std::string> ClipboardText();

 private:
  bool AnyShown(const std::function<bool(Window)>& wanted);
  static bool IsPopupMenu(Display* display, Window window);

  Display* display_;
  Display* clipboard_;
  Window requestor_;
};

}  // namespace lira::test
