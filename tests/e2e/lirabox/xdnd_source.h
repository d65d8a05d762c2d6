// The source side of an X drag-and-drop (XDND) of files, as a file manager plays it: it offers
// "text/uri-list" to the window under the drop point and hands over the addresses when asked.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <string>
#include <vector>

namespace lira::test {

class XdndFileSource {
 public:
  // Its own connection, so its events reach no one else.
  XdndFileSource();
  ~XdndFileSource();
  XdndFileSource(const XdndFileSource&) = delete;
  XdndFileSource& operator=(const XdndFileSource&) = delete;

  // Drags `uris` onto `target` (a window that takes drops) and drops them at `x`,`y` of it.
  // `serve` runs between the steps so that the caller's own windows keep working. True when the
  // target accepted and finished the drop.
  bool Drop(Window target, int x, int y, const std::vector<std::string>& uris,
            const std::function<void()>& serve);

 private:
  void SendToTarget(Window target, Atom type, long l1, long l2, long l3, long l4);
  // Handles the source's events until a client message of `type` arrives; its data.l[1].
  bool WaitForMessage(Atom type, long* answer, const std::function<void()>& serve);
  void Answer(const XSelectionRequestEvent& request);

  Display* display_;
  Window window_ = 0;
  std::string uriList_;
};

}  // namespace lira::test
