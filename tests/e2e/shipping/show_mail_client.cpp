// A mail client in miniature, built only on the client library's installed headers: a GTK
// window on the X11 backend whose drawing area holds lirabox. It shows one mail with a coloured
// page and ends with 0 once the window's own contents show that colour, with 1 when lirabox
// cannot start or the mail does not show. With --any-backend it leaves GDK's choice of backend
// alone, as a client that forgot to select X11 would.
//   show_mail_client [--any-backend] LIRABOX
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "client/preview_client.h"
#include "platform/gdk_message_pump.h"
#include "platform/x11_toolkit.h"
#include "textutil/module_paths.h"

namespace {

constexpr unsigned long kMailColour = 0x2a7f3c;
constexpr char kMail[] =
    "<html><body style=\"margin:0;background:#2a7f3c\"><p>Shipped.</p></body></html>";
// A quarter of the preview area: the mail, not a stray pixel.
constexpr long kShownPixels = 600L * 400L / 4;
// Only against a hang: the mail shows within seconds even on a busy machine.
constexpr guint kGiveUpSeconds = 120;

bool Near(unsigned long a, unsigned long b) {
  for (int shift = 0; shift <= 16; shift += 8) {
    if (std::labs(static_cast<long>((a >> shift) & 0xFF) - static_cast<long>((b >> shift) & 0xFF)) >
        12) {
      return false;
    }
  }
  return true;
}

// Pixels of the mail's colour in the window's own contents, its child windows included (the
// root window shows nothing under rootless XWayland).
long MailPixels(GtkWidget* window) {
  Display* display = GDK_WINDOW_XDISPLAY(gtk_widget_get_window(window));
  const Window xid = GDK_WINDOW_XID(gtk_widget_get_window(window));
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, xid, &attributes) == 0) return 0;
  XImage* image = XGetImage(display, xid, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return 0;
  long count = 0;
  for (int y = 0; y < attributes.height; ++y) {
    for (int x = 0; x < attributes.width; ++x) count += Near(XGetPixel(image, x, y), kMailColour);
  }
  XDestroyImage(image);
  return count;
}

struct Client {
  GtkWidget* window = nullptr;
  bool watching = false;
  int exitCode = 1;
};

int Run(const char* lirabox) {
  lira::MessageDispatcher dispatcher(lira::GdkXDisplay());
  lira::GdkMessagePump pump(dispatcher);
  lira::PreviewClient preview(dispatcher);
  Client client;
  client.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* area = gtk_drawing_area_new();
  gtk_widget_set_size_request(area, 600, 400);
  gtk_container_add(GTK_CONTAINER(client.window), area);
  gtk_widget_show_all(client.window);
  gdk_window_ensure_native(gtk_widget_get_window(area));

  lira::ConfigRecord config;
  config.ViewMode = lira::PreviewMode::vmPreview;
  config.ParentWindow = static_cast<std::uint32_t>(GDK_WINDOW_XID(gtk_widget_get_window(area)));
  config.TempDirectory = lira::GetTempDir() + u"/show-mail-client";
  lira::ActionRecord show;
  show.DoAction = lira::BrowserAction::baDisplayHTML;
  show.DirectHTML = kMail;
  // Once the preview has reported, look at the window until the mail shows.
  preview.onReport = [&client](const lira::ActionRecord&) {
    if (client.watching) return;
    client.watching = true;
    g_timeout_add(
        100,
        +[](gpointer data) -> gboolean {
          auto* self = static_cast<Client*>(data);
          if (MailPixels(self->window) < kShownPixels) return G_SOURCE_CONTINUE;
          std::printf("show_mail_client: the mail shows\n");
          self->exitCode = 0;
          gtk_main_quit();
          return G_SOURCE_REMOVE;
        },
        &client);
  };
  if (!preview.Start(lirabox, config, show)) {
    std::fprintf(stderr, "show_mail_client: cannot start %s\n", lirabox);
    return 1;
  }
  g_timeout_add_seconds(
      kGiveUpSeconds,
      +[](gpointer) {
        std::fprintf(stderr, "show_mail_client: the mail did not show\n");
        gtk_main_quit();
        return G_SOURCE_REMOVE;
      },
      nullptr);
  gtk_main();
  preview.onReport = nullptr;
  preview.Close();
  preview.Process().WaitForExit(std::chrono::seconds(10));
  return client.exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  const bool anyBackend = argc == 3 && std::string_view(argv[1]) == "--any-backend";
  if (argc != 2 && !anyBackend) {
    std::fprintf(stderr, "usage: show_mail_client [--any-backend] LIRABOX\n");
    return 2;
  }
  const char* lirabox = argv[argc - 1];
  const bool started = anyBackend ? gtk_init_check(&argc, &argv)
                                  : lira::InitGtkOnX11("show_mail_client", &argc, &argv);
  if (!started) return 1;
  try {
    return Run(lirabox);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "show_mail_client: %s\n", error.what());
    return 1;
  }
}
