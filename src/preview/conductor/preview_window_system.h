// What the preview window asks of the window system: its own window, and calls on the client's
// windows, which may vanish at any moment.
#pragma once

#include <string>

#include "platform/window_message.h"

namespace lira {

class IPreviewWindowSystem {
 public:
  virtual ~IPreviewWindowSystem() = default;

  // The form's own window; the notify window of every report block.
  virtual WindowHandle FormHandle() const = 0;
  // Places the form into `parent`, filling it and following its size; 0 hides the form and
  // takes it out of any parent.
  virtual void SetParentWindow(WindowHandle parent) = 0;
  virtual void ShowForm() = 0;
  virtual void SetCaption(const std::u16string& caption) = 0;
  // Ends the message loop (the form closes).
  virtual void QuitLoop() = 0;

  virtual bool IsWindow(WindowHandle window) const = 0;
  virtual std::u16string WindowClassName(WindowHandle window) const = 0;
  virtual bool PostMessage(WindowHandle window, std::uint32_t msg, std::uint32_t wParam,
                           std::uint32_t lParam) = 0;
};

}  // namespace lira
