// lira-bare-view X Y WIDTH HEIGHT [OBJECT]: a GtkWindow with a WebKitWebView and nothing else,
// scripts off, at X,Y. It shows the mail in the shared-memory object OBJECT, then each object
// named on a line of its standard input; it ends when its input closes.
//
// A mail comes the way a client hands one over: as UTF-16 text in a shared-memory object. It is
// read with one copy, converted to UTF-8 once for the engine and given to load_html.
#include <fcntl.h>
#include <gtk/gtk.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <string>

namespace {

std::u16string ReadObject(const char* name) {
  const int fd = shm_open(name, O_RDONLY, 0);
  if (fd < 0) return {};
  struct stat info {};
  std::u16string text;
  if (fstat(fd, &info) == 0) {
    text.resize(static_cast<std::size_t>(info.st_size) / sizeof(char16_t));
    const auto bytes = static_cast<ssize_t>(text.size() * sizeof(char16_t));
    if (pread(fd, text.data(), static_cast<std::size_t>(bytes), 0) != bytes) text.clear();
  }
  close(fd);
  return text;
}

void Show(WebKitWebView* view, const char* name) {
  const std::u16string text = ReadObject(name);
  gchar* html = g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(text.data()),
                                static_cast<glong>(text.size()), nullptr, nullptr, nullptr);
  webkit_web_view_load_html(view, html != nullptr ? html : "", "about:blank");
  g_free(html);
}

gboolean OnInput(GIOChannel* input, GIOCondition, gpointer view) {
  gchar* line = nullptr;
  gsize terminator = 0;
  if (g_io_channel_read_line(input, &line, nullptr, &terminator, nullptr) != G_IO_STATUS_NORMAL) {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }
  line[terminator] = '\0';
  Show(WEBKIT_WEB_VIEW(view), line);
  g_free(line);
  return G_SOURCE_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc < 5) {
    g_printerr("usage: %s X Y WIDTH HEIGHT [OBJECT]\n", argv[0]);
    return 2;
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_move(GTK_WINDOW(window), std::atoi(argv[1]), std::atoi(argv[2]));
  gtk_window_set_default_size(GTK_WINDOW(window), std::atoi(argv[3]), std::atoi(argv[4]));
  WebKitSettings* settings =
      webkit_settings_new_with_settings("enable-javascript-markup", FALSE, nullptr);
  WebKitWebView* view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_settings(settings));
  g_object_unref(settings);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  if (argc > 5) Show(view, argv[5]);
  gtk_widget_show_all(window);
  GIOChannel* input = g_io_channel_unix_new(STDIN_FILENO);
  g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), OnInput, view);
  g_io_channel_unref(input);
  gtk_main();
  return 0;
}
