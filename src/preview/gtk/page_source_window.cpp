/*
 * Fetches the bytes of the view's main resource asynchronously, turns them into valid UTF-8 and
 * puts them in a new top-level window. The callback works from the resource alone and gets no
 * pointer to the view, so the view need not live that long. Each successful fetch opens another
 * window, which GTK destroys when the user closes it.
 */
#include "preview/gtk/page_source_window.h"

#include <string>

namespace lira {
namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr char kTitlePrefix[] = "View Source - ";

void OpenWindow(const std::string& uri, const gchar* text) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), (kTitlePrefix + uri).c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), kWidth, kHeight);
  GtkWidget* view = gtk_text_view_new();
  gtk_text_view_set_editable(GTK_TEXT_VIEW(view), FALSE);
  gtk_text_view_set_monospace(GTK_TEXT_VIEW(view), TRUE);
  // The -1 relies on the terminating zero that g_utf8_make_valid adds; the buffer copies the text,
  // so the caller can free it afterwards.
  gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)), text, -1);
  GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_container_add(GTK_CONTAINER(scroller), view);
  gtk_container_add(GTK_CONTAINER(window), scroller);
  gtk_widget_show_all(window);
}

void OnData(GObject* source, GAsyncResult* result, gpointer) {
  auto* resource = WEBKIT_WEB_RESOURCE(source);
  gsize length = 0;
  guchar* data = webkit_web_resource_get_data_finish(resource, result, &length, nullptr);
  if (data == nullptr) return;
  // Shown as UTF-8; bytes that are not become replacement characters.
  gchar* text =
      g_utf8_make_valid(reinterpret_cast<const gchar*>(data), static_cast<gssize>(length));
  const gchar* uri = webkit_web_resource_get_uri(resource);
  OpenWindow(uri != nullptr ? uri : "", text);
  g_free(text);
  g_free(data);
}

}  // namespace

void ShowPageSource(WebKitWebView* view) {
  WebKitWebResource* resource = webkit_web_view_get_main_resource(view);
  if (resource == nullptr) return;
  webkit_web_resource_get_data(resource, nullptr, OnData, nullptr);
}

}  // namespace lira
