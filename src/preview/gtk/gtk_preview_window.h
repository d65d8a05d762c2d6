// The preview window on GTK and X11: a GTK top-level window without a task-bar button that is
// re-parented into the client's window and keeps filling it at any scale of the desktop, and the
// WebKit browser inside it.
// The client may destroy its window, and ours with it, at any moment: the window then stays an
// empty window until the watchdogs end the process.
#pragma once

#include <gtk/gtk.h>

#include "platform/message_dispatcher.h"
#include "preview/conductor/preview_window_system.h"
#include "preview/engine/engine_app.h"
#include "preview/logic/browser_factory.h"

typedef struct _WebKitWebContext WebKitWebContext;

namespace lira {

class GtkPreviewWindow final : public IPreviewWindowSystem, public IBrowserFactory {
 public:
  // The window is realised at once on the dispatcher's connection, which must be GDK's own; its
  // messages, and a close from outside as WM_CLOSE, go to the handler registered with the
  // dispatcher for FormHandle(). Browsers are created on the engine's context; none without
  // one.
  GtkPreviewWindow(MessageDispatcher& dispatcher, EngineApp& engine);
  ~GtkPreviewWindow() override;
  GtkPreviewWindow(const GtkPreviewWindow&) = delete;
  GtkPreviewWindow& operator=(const GtkPreviewWindow&) = delete;

  // IPreviewWindowSystem
  WindowHandle FormHandle() const override { return handle_; }
  void SetParentWindow(WindowHandle parent) override;
  void ShowForm() override;
  void SetCaption(const std::u16string& caption) override;
  void QuitLoop() override;
  bool IsWindow(WindowHandle window) const override;
  std::u16string WindowClassName(WindowHandle window) const override;
  bool PostMessage(WindowHandle window, std::uint32_t msg, std::uint32_t wParam,
                   std::uint32_t lParam) override;

  // IBrowserFactory: none without the engine's context or once X destroyed the window.
  std::unique_ptr<IBrowserEngine> CreateBrowser(BrowserSetup setup) override;

  // Whether X destroyed our window under us (with the client's window).
  bool Destroyed() const;

 private:
  static GdkFilterReturn FilterParentEvents(GdkXEvent* xevent, GdkEvent* event, gpointer self);
  static gboolean OnDestroyEvent(GtkWidget* widget, GdkEvent* event, gpointer self);
  static gboolean OnDeleteEvent(GtkWidget* widget, GdkEvent* event, gpointer self);
  static void OnScaleChanged(GObject* window, GParamSpec* property, gpointer self);

  void WatchParent(WindowHandle parent, bool watch);
  void FillParent();
  void ResizeTo(int width, int height);
  void TakeFocusOnClick();

  MessageDispatcher& dispatcher_;
  EngineApp& engine_;
  GtkWidget* window_;
  WindowHandle handle_ = 0;
  WindowHandle parent_ = 0;
  // The client's window's size in X pixels, and the scale it was met at.
  int width_ = 0;
  int height_ = 0;
  int scale_ = 0;

  GtkWidget* view_ = nullptr;  // weak: the browser owns it, the window holds it while shown
};

}  // namespace lira
