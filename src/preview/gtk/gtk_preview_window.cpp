#include "preview/gtk/gtk_preview_window.h"

#include <gdk/gdkx.h>
#include <webkit2/webkit2.h>

#include "platform/window_calls.h"
#include "preview/gtk/webkit_browser.h"
#include "textutil/encoding.h"

namespace lira {
namespace {

constexpr char kDesignCaption[] = "lirabox";
constexpr int kDesignWidth = 745;
constexpr int kDesignHeight = 494;
constexpr char kWindowColour[] = "window { background-color: #ffffff; }";

GdkDisplay* Gdk() { return gdk_display_get_default(); }
Display* XDisplayOfGdk() { return GDK_DISPLAY_XDISPLAY(Gdk()); }

// Runs requests on a window that may vanish at any moment; their errors are dropped whenever
// they arrive.
template <typename Requests>
void OnForeignWindow(Requests requests) {
  gdk_x11_display_error_trap_push(Gdk());
  requests(XDisplayOfGdk());
  gdk_x11_display_error_trap_pop_ignored(Gdk());
}

void PaintWhite(GtkWidget* window) {
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, kWindowColour, -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
}

}  // namespace

GtkPreviewWindow::GtkPreviewWindow(MessageDispatcher& dispatcher, EngineApp& engine)
    : dispatcher_(dispatcher), engine_(engine), window_(gtk_window_new(GTK_WINDOW_TOPLEVEL)) {
  // When the client destroys its window, ours goes with it, and GDK, WebKit or the accessibility
  // bridge may still make requests on it before GDK learns of it. GDK ends the process on an
  // error outside its traps, so one trap stays open for the window's whole life.
  gdk_x11_display_error_trap_push(Gdk());
  GtkWindow* window = GTK_WINDOW(window_);
  gtk_window_set_title(window, kDesignCaption);
  gtk_window_set_default_size(window, kDesignWidth, kDesignHeight);
  // No task-bar button, and the window never takes the focus on its own.
  gtk_window_set_skip_taskbar_hint(window, TRUE);
  gtk_window_set_skip_pager_hint(window, TRUE);
  gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_UTILITY);
  gtk_window_set_focus_on_map(window, FALSE);
  PaintWhite(window_);
  g_signal_connect(window_, "destroy-event", G_CALLBACK(OnDestroyEvent), this);
  g_signal_connect(window_, "delete-event", G_CALLBACK(OnDeleteEvent), this);
  // The desktop's scale may change while we run (XSETTINGS).
  g_signal_connect(window_, "notify::scale-factor", G_CALLBACK(OnScaleChanged), this);

  gtk_widget_realize(window_);
  handle_ = static_cast<WindowHandle>(gdk_x11_window_get_xid(gtk_widget_get_window(window_)));
  gdk_window_add_filter(nullptr, &FilterParentEvents, this);
}

GtkPreviewWindow::~GtkPreviewWindow() {
  gdk_window_remove_filter(nullptr, &FilterParentEvents, this);
  if (parent_ != 0) WatchParent(parent_, false);
  if (view_ != nullptr) {
    g_object_remove_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
  }
  g_signal_handlers_disconnect_by_data(window_, this);
  gtk_widget_destroy(window_);
  gdk_x11_display_error_trap_pop_ignored(Gdk());
}

bool GtkPreviewWindow::Destroyed() const {
  GdkWindow* window = gtk_widget_get_window(window_);
  return window == nullptr || gdk_window_is_destroyed(window);
}

void GtkPreviewWindow::SetParentWindow(WindowHandle parent) {
  if (parent_ != 0) WatchParent(parent_, false);
  parent_ = parent;
  width_ = height_ = 0;
  if (Destroyed()) return;
  const bool shown = gtk_widget_get_visible(window_);
  // Hidden first, so that a window manager lets go of the window before it moves.
  if (shown || parent == 0) gtk_widget_hide(window_);
  const Window target = parent != 0 ? parent : DefaultRootWindow(XDisplayOfGdk());
  OnForeignWindow([&](Display* display) { XReparentWindow(display, handle_, target, 0, 0); });
  if (parent == 0) return;
  gtk_window_set_decorated(GTK_WINDOW(window_), FALSE);
  WatchParent(parent, true);
  FillParent();
  if (shown) gtk_widget_show(window_);
}

void GtkPreviewWindow::WatchParent(WindowHandle parent, bool watch) {
  OnForeignWindow([&](Display* display) {
    XSelectInput(display, parent, watch ? StructureNotifyMask : NoEventMask);
  });
}

void GtkPreviewWindow::FillParent() {
  XWindowAttributes attributes{};
  Status status = 0;
  OnForeignWindow(
      [&](Display* display) { status = XGetWindowAttributes(display, parent_, &attributes); });
  if (status != 0) ResizeTo(attributes.width, attributes.height);
}

void GtkPreviewWindow::ResizeTo(int width, int height) {
  if (width <= 0 || height <= 0 || Destroyed()) return;
  // The client's window is measured in X pixels, GTK's sizes in pixels of the desktop's scale.
  // An odd size at scale 2 cannot be met: the last pixel is covered and the rest cut off by the
  // client's window.
  const int scale = gtk_widget_get_scale_factor(window_);
  if (width == width_ && height == height_ && scale == scale_) return;
  width_ = width;
  height_ = height;
  scale_ = scale;
  gtk_window_move(GTK_WINDOW(window_), 0, 0);
  gtk_window_resize(GTK_WINDOW(window_), (width + scale - 1) / scale, (height + scale - 1) / scale);
}

void GtkPreviewWindow::OnScaleChanged(GObject*, GParamSpec*, gpointer self) {
  auto* host = static_cast<GtkPreviewWindow*>(self);
  if (host->parent_ != 0) host->FillParent();
}

GdkFilterReturn GtkPreviewWindow::FilterParentEvents(GdkXEvent* xevent, GdkEvent*, gpointer self) {
  auto* host = static_cast<GtkPreviewWindow*>(self);
  const auto& event = *static_cast<XEvent*>(xevent);
  if (event.type == ConfigureNotify && host->parent_ != 0 &&
      event.xconfigure.window == host->parent_ && event.xconfigure.event == host->parent_) {
    host->ResizeTo(event.xconfigure.width, event.xconfigure.height);
  }
  return GDK_FILTER_CONTINUE;
}

gboolean GtkPreviewWindow::OnDestroyEvent(GtkWidget*, GdkEvent*, gpointer) {
  // X destroyed our window with the client's: GTK would destroy the widgets with the browser in
  // them. The empty window stays until the watchdogs end the process.
  return TRUE;
}

gboolean GtkPreviewWindow::OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer self) {
  // Closing the window from outside is a close request like the client's.
  auto* host = static_cast<GtkPreviewWindow*>(self);
  host->dispatcher_.Deliver(host->handle_, WindowMessage{WM_CLOSE});
  return TRUE;
}

void GtkPreviewWindow::ShowForm() {
  if (!Destroyed()) gtk_widget_show(window_);
}

void GtkPreviewWindow::SetCaption(const std::u16string& caption) {
  gtk_window_set_title(GTK_WINDOW(window_), ToUtf8(caption).c_str());
}

void GtkPreviewWindow::QuitLoop() {
  if (gtk_main_level() > 0) gtk_main_quit();
}

bool GtkPreviewWindow::IsWindow(WindowHandle window) const { return lira::IsWindow(window); }

std::u16string GtkPreviewWindow::WindowClassName(WindowHandle window) const {
  return GetWindowClassName(window);
}

bool GtkPreviewWindow::PostMessage(WindowHandle window, std::uint32_t msg, std::uint32_t wParam,
                                   std::uint32_t lParam) {
  return lira::PostMessage(window, msg, wParam, lParam);
}

// --- Browser ---------------------------------------------------------------------------------

std::unique_ptr<IBrowserEngine> GtkPreviewWindow::CreateBrowser(BrowserSetup setup) {
  if (view_ != nullptr || Destroyed()) return nullptr;
  WebKitWebContext* context = engine_.ViewContext();
  if (context == nullptr) return nullptr;
  auto browser =
      std::make_unique<WebKitBrowser>(context, std::move(setup), [this] { TakeFocusOnClick(); });
  view_ = GTK_WIDGET(browser->WebView());
  g_object_add_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
  gtk_container_add(GTK_CONTAINER(window_), view_);
  gtk_widget_show(view_);
  return browser;
}

void GtkPreviewWindow::TakeFocusOnClick() {
  // Inside the client's window no window manager hands us the keyboard, so a click of the user
  // does, as a click into a child window does on other systems. Never without a click.
  if (parent_ == 0 || Destroyed()) return;
  OnForeignWindow(
      [&](Display* display) { XSetInputFocus(display, handle_, RevertToParent, CurrentTime); });
  if (view_ != nullptr) gtk_widget_grab_focus(view_);
}

}  // namespace lira
