// lira-demo: a minimal mail client that embeds the preview.
//   lira-demo [--screenshot FILE]
#include <gtk/gtk.h>

#include <cstring>

#include "client/demo/demo_window.h"
#include "platform/gdk_message_pump.h"
#include "platform/x_connection.h"
#include "textutil/encoding.h"
#include "textutil/module_paths.h"

int main(int argc, char** argv) {
  lira::InstallXErrorHandler();
  gtk_init(&argc, &argv);
  lira::DemoOptions options;
  const std::string dir = lira::ToUtf8(lira::ModuleDir());
  options.lirabox = dir + "lirabox";
  options.mailFolder = dir + "demo-mails";
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0) options.screenshotFile = argv[++i];
  }
  lira::MessageDispatcher dispatcher(lira::GdkXDisplay());
  lira::GdkMessagePump pump(dispatcher);
  lira::DemoWindow demo(dispatcher, options);
  return demo.Run() ? 0 : 1;
}
