// LiraPreview: the C API's preview in a GtkDrawingArea's native window, its reports as signals.
#include <gdk/gdkx.h>
#include <glib-unix.h>

#include <string>

#include "client/hosting/lira/preview-widget.h"
#include "client/hosting/lira/preview.h"

namespace {

// GObject reserves property id 0, so the ids start at 1 and slot 0 of g_properties stays null, as
// g_object_class_install_properties expects.
enum Property { kPropViewMode = 1, kPropZoom, kPropCount };
enum Signal {
  kLinkHovered,
  kMailLink,
  kCallback,
  kDroppedFiles,
  kSelection,
  kRemoteContentBlocked,
  kSignalCount
};

constexpr int kNaturalZoom = 100;
GParamSpec* g_properties[kPropCount];
guint g_signals[kSignalCount];

}  // namespace

// GObject allocates the instance zero-filled and runs no C++ constructors. That is why content is
// an owned pointer and not a std::string member, and why preview, inputSource and content need no
// setup. GObject also needs parent_instance to stay first.
struct _LiraPreview {
  GtkDrawingArea parent_instance;
  lira_preview* preview;
  guint inputSource;
  int viewMode;
  int zoom;
  // What to show when the preview (re)starts.
  std::string* content;
  // Has a meaning only while content is set; the two are replaced together.
  bool contentIsUrl;
};

G_DEFINE_TYPE(LiraPreview, lira_preview_widget, GTK_TYPE_DRAWING_AREA)

namespace {

// The callback given to lira_preview_start, with the widget as its data. A signal handler may
// close or destroy the widget, so each case returns straight after its emission and reads nothing
// more from self.
void EmitReport(const lira_preview_report* report, void* data) {
  auto* self = static_cast<LiraPreview*>(data);
  switch (report->code) {
    case LIRA_PREVIEW_REPORT_READY:
      // StartPreview puts no zoom into the configuration, so each new preview is told here. A zoom
      // of 150 set before the widget was realized is sent now; 100 needs no call.
      if (self->zoom != kNaturalZoom) lira_preview_set_zoom(self->preview, self->zoom);
      return;
    case LIRA_PREVIEW_REPORT_LINK_HOVERED:
      g_signal_emit(self, g_signals[kLinkHovered], 0, report->text);
      return;
    case LIRA_PREVIEW_REPORT_MAIL_LINK:
      g_signal_emit(self, g_signals[kMailLink], 0, report->text);
      return;
    case LIRA_PREVIEW_REPORT_CALLBACK:
      g_signal_emit(self, g_signals[kCallback], 0, report->text, report->params);
      return;
    case LIRA_PREVIEW_REPORT_DROPPED_FILES:
      g_signal_emit(self, g_signals[kDroppedFiles], 0, report->files);
      return;
    case LIRA_PREVIEW_REPORT_SELECTION:
      g_signal_emit(self, g_signals[kSelection], 0, report->selection);
      return;
    case LIRA_PREVIEW_REPORT_REMOTE_CONTENT_BLOCKED:
      g_signal_emit(self, g_signals[kRemoteContentBlocked], 0, report->text);
      return;
    default:
      return;
  }
}

gboolean OnInput(gint, GIOCondition, gpointer data) {
  auto* self = static_cast<LiraPreview*>(data);
  // Once closed inside a signal handler the widget may be gone: touch nothing after that.
  if (lira_preview_dispatch(self->preview) == LIRA_PREVIEW_ERROR_CLOSED) return G_SOURCE_REMOVE;
  return G_SOURCE_CONTINUE;
}

// Needs both a running preview and a content, and otherwise does nothing. The show functions call
// it for new content and StartPreview calls it for content that was set earlier, so either may
// come first.
void ShowContent(LiraPreview* self) {
  if (!self->preview || !self->content) return;
  if (self->contentIsUrl) {
    lira_preview_show_url(self->preview, self->content->c_str());
  } else {
    lira_preview_show_html(self->preview, self->content->c_str());
  }
}

// Runs from both Unrealize and Dispose, and GObject may dispose an object more than once. Clearing
// both fields means that a repeated call removes no source a second time and holds no stale
// preview.
void StopPreview(LiraPreview* self) {
  // The watch goes before the preview does, or OnInput could dispatch on a closed one.
  if (self->inputSource != 0) g_source_remove(self->inputSource);
  self->inputSource = 0;
  lira_preview* preview = self->preview;
  // Cleared before the close, so that code which runs during it finds no preview in the widget.
  self->preview = nullptr;
  lira_preview_close(preview);
}

// Needs a realized widget, because the preview is placed in its X window. On failure it only
// warns: the widget stays usable and the next realize tries again.
void StartPreview(LiraPreview* self) {
  GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(self));
  // A GDK window can exist on the client side only; gdk_window_ensure_native gives it an X window
  // of its own, whose id can be handed to the preview.
  if (!window || !GDK_IS_X11_WINDOW(window) || !gdk_window_ensure_native(window)) {
    g_warning("LiraPreview needs GDK's X11 backend: call gdk_set_allowed_backends (\"x11\")");
    return;
  }
  lira_preview_config config;
  lira_preview_config_init(&config);
  config.parent_window = GDK_WINDOW_XID(window);
  // The one place where the view mode reaches a preview, so a later change waits for the next
  // start.
  config.view_mode = self->viewMode;
  // No reference is taken on self. This relies on Dispose closing the preview before the widget's
  // memory goes.
  const int status = lira_preview_start(&config, EmitReport, self, &self->preview);
  if (status != LIRA_PREVIEW_OK) {
    g_warning("LiraPreview: %s", lira_preview_status_text(status));
    return;
  }
  // From here on the GLib main loop drives the preview: input on its connection runs OnInput,
  // which dispatches it.
  self->inputSource =
      g_unix_fd_add(lira_preview_connection_fd(self->preview), G_IO_IN, OnInput, self);
  ShowContent(self);
}

// The parent class must run first, since it creates the GdkWindow that StartPreview asks for.
void Realize(GtkWidget* widget) {
  GTK_WIDGET_CLASS(lira_preview_widget_parent_class)->realize(widget);
  StartPreview(LIRA_PREVIEW(widget));
}

// The reverse order of Realize: the preview is closed while the window that holds it still exists.
void Unrealize(GtkWidget* widget) {
  StopPreview(LIRA_PREVIEW(widget));
  GTK_WIDGET_CLASS(lira_preview_widget_parent_class)->unrealize(widget);
}

void Dispose(GObject* object) {
  StopPreview(LIRA_PREVIEW(object));
  G_OBJECT_CLASS(lira_preview_widget_parent_class)->dispose(object);
}

// The content is freed here and not in Dispose, since finalize runs once. It thus outlives an
// unrealize and is shown again after the next realize.
void Finalize(GObject* object) {
  delete LIRA_PREVIEW(object)->content;
  G_OBJECT_CLASS(lira_preview_widget_parent_class)->finalize(object);
}

// Goes through the public setters, so that g_object_set gets the same comparison and notification
// as a direct call.
void SetProperty(GObject* object, guint id, const GValue* value, GParamSpec* spec) {
  auto* self = LIRA_PREVIEW(object);
  switch (id) {
    case kPropViewMode:
      lira_preview_widget_set_view_mode(self, g_value_get_int(value));
      return;
    case kPropZoom:
      lira_preview_widget_set_zoom(self, g_value_get_int(value));
      return;
    default:
      G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
  }
}

void GetProperty(GObject* object, guint id, GValue* value, GParamSpec* spec) {
  auto* self = LIRA_PREVIEW(object);
  switch (id) {
    case kPropViewMode:
      g_value_set_int(value, self->viewMode);
      return;
    case kPropZoom:
      g_value_set_int(value, self->zoom);
      return;
    default:
      G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
  }
}

// Expects a count of 1 or 2; type2 is used only with 2. The class offset of 0 means that there is
// no default handler in the class structure.
guint NewSignal(const char* name, guint count, GType type1 = G_TYPE_NONE,
                GType type2 = G_TYPE_NONE) {
  return count == 2 ? g_signal_new(name, LIRA_TYPE_PREVIEW, G_SIGNAL_RUN_LAST, 0, nullptr, nullptr,
                                   nullptr, G_TYPE_NONE, 2, type1, type2)
                    : g_signal_new(name, LIRA_TYPE_PREVIEW, G_SIGNAL_RUN_LAST, 0, nullptr, nullptr,
                                   nullptr, G_TYPE_NONE, 1, type1);
}

}  // namespace

static void lira_preview_widget_class_init(LiraPreviewClass* klass) {
  GObjectClass* objectClass = G_OBJECT_CLASS(klass);
  objectClass->set_property = SetProperty;
  objectClass->get_property = GetProperty;
  objectClass->dispose = Dispose;
  objectClass->finalize = Finalize;
  GtkWidgetClass* widgetClass = GTK_WIDGET_CLASS(klass);
  widgetClass->realize = Realize;
  widgetClass->unrealize = Unrealize;

  // With explicit notify GObject sends no notification of its own on g_object_set. The setters
  // send it, and only when the value really changes.
  const auto flags = static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS |
                                              G_PARAM_EXPLICIT_NOTIFY);
  g_properties[kPropViewMode] = g_param_spec_int(
      "view-mode", "View mode", "0 none, 1 a mail, 2 web mail, 3 custom", LIRA_PREVIEW_VIEW_NONE,
      LIRA_PREVIEW_VIEW_CUSTOM, LIRA_PREVIEW_VIEW_PREVIEW, flags);
  // GObject checks the range from 10 to 500 on g_object_set, before SetProperty runs.
  g_properties[kPropZoom] =
      g_param_spec_int("zoom", "Zoom", "The zoom in percent", 10, 500, kNaturalZoom, flags);
  g_object_class_install_properties(objectClass, kPropCount, g_properties);

  g_signals[kLinkHovered] = NewSignal("link-hovered", 1, G_TYPE_STRING);
  g_signals[kMailLink] = NewSignal("mail-link", 1, G_TYPE_STRING);
  g_signals[kCallback] = NewSignal("callback", 2, G_TYPE_STRING, G_TYPE_STRING);
  // A null-terminated array of strings, the form in which the report carries its files.
  g_signals[kDroppedFiles] = NewSignal("dropped-files", 1, G_TYPE_STRV);
  g_signals[kSelection] = NewSignal("selection", 1, G_TYPE_STRING);
  g_signals[kRemoteContentBlocked] = NewSignal("remote-content-blocked", 1, G_TYPE_STRING);
}

// These values must match the defaults in the property specs, because GObject does not apply those
// to properties without a construct flag.
static void lira_preview_widget_init(LiraPreview* self) {
  self->viewMode = LIRA_PREVIEW_VIEW_PREVIEW;
  self->zoom = kNaturalZoom;
  gtk_widget_set_size_request(GTK_WIDGET(self), 100, 100);
}

extern "C" {

GtkWidget* lira_preview_widget_new(void) {
  return GTK_WIDGET(g_object_new(LIRA_TYPE_PREVIEW, nullptr));
}

// Keeps a copy of the text for later starts. It shares content with lira_preview_widget_show_url,
// so the last call of either decides what is shown.
void lira_preview_widget_show_html(LiraPreview* self, const char* html) {
  g_return_if_fail(LIRA_IS_PREVIEW(self) && html);
  delete self->content;
  self->content = new std::string(html);
  self->contentIsUrl = false;
  ShowContent(self);
}

void lira_preview_widget_show_url(LiraPreview* self, const char* url) {
  g_return_if_fail(LIRA_IS_PREVIEW(self) && url);
  delete self->content;
  self->content = new std::string(url);
  self->contentIsUrl = true;
  ShowContent(self);
}

// The answer comes later, as a selection report that EmitReport turns into the "selection" signal.
// Without a preview no request is made.
void lira_preview_widget_request_selection(LiraPreview* self) {
  g_return_if_fail(LIRA_IS_PREVIEW(self));
  if (self->preview) lira_preview_request_selection(self->preview);
}

int lira_preview_widget_get_view_mode(LiraPreview* self) {
  g_return_val_if_fail(LIRA_IS_PREVIEW(self), LIRA_PREVIEW_VIEW_PREVIEW);
  return self->viewMode;
}

// Only stores the mode; StartPreview reads it, so a running preview keeps the mode it was started
// with.
void lira_preview_widget_set_view_mode(LiraPreview* self, int view_mode) {
  g_return_if_fail(LIRA_IS_PREVIEW(self));
  if (self->viewMode == view_mode) return;
  self->viewMode = view_mode;
  g_object_notify_by_pspec(G_OBJECT(self), g_properties[kPropViewMode]);
}

int lira_preview_widget_get_zoom(LiraPreview* self) {
  g_return_val_if_fail(LIRA_IS_PREVIEW(self), kNaturalZoom);
  return self->zoom;
}

void lira_preview_widget_set_zoom(LiraPreview* self, int percent) {
  g_return_if_fail(LIRA_IS_PREVIEW(self));
  if (self->zoom == percent) return;
  // Stored before it is sent, so that the ready report also finds the newest value.
  self->zoom = percent;
  // Before the preview is ready the zoom follows with its ready report.
  if (self->preview) lira_preview_set_zoom(self->preview, percent);
  g_object_notify_by_pspec(G_OBJECT(self), g_properties[kPropZoom]);
}

}  // extern "C"
