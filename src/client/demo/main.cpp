// lira-demo: a minimal mail client that embeds the preview.
//   lira-demo [--screenshot FILE]
#include <gtk/gtk.h>

#include <cstring>

#include "client/demo/demo_window.h"
#include "platform/gdk_message_pump.h"
#include "platform/x11_toolkit.h"
#include "platform/x_connection.h"
#include "textutil/encoding.h"
#include "textutil/info_options.h"
#include "textutil/module_paths.h"

namespace {

constexpr char kUsage[] =
    "usage: lira-demo [--screenshot FILE]\n"
    "A small mail client that embeds lirabox. With --screenshot it saves a picture of its window\n"
    "once the first mail shows, then quits.\n";

// The sample mails beside the program (build tree) or in the installed data folder.
std::string SampleMailFolder() {
  // Gathers each folder tried with a space before it, so the message below reads as a list after
  // "in:".
  std::string looked;
  for (const std::u16string& dir : lira::DataDirs()) {
    // Nothing is put between the two parts, so each entry of DataDirs() has to end in a slash.
    const std::string folder = lira::ToUtf8(dir) + "demo-mails";
    if (g_file_test(folder.c_str(), G_FILE_TEST_IS_DIR)) return folder;
    looked += " " + folder;
  }
  g_printerr("lira-demo: no sample mails; looked in:%s\n", looked.c_str());
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (lira::AnswerInfoOption(argc, argv, "lira-demo", kUsage)) return 0;
  lira::InstallXErrorHandler();
  if (!lira::InitGtkOnX11("lira-demo", &argc, &argv)) return 1;
  lira::DemoOptions options;
  options.lirabox = lira::ToUtf8(lira::ModuleDir()) + "lirabox";
  options.mailFolder = SampleMailFolder();
  // Stopping at i + 1 < argc keeps argv[++i] inside the array: a trailing --screenshot with no
  // file is ignored. With "--screenshot a.png" argc is 3, so i = 1 matches and argv[2] is taken.
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0) options.screenshotFile = argv[++i];
  }
  // The pump and the window are both built on the dispatcher, so it is declared first and
  // destroyed last.
  lira::MessageDispatcher dispatcher(lira::GdkXDisplay());
  lira::GdkMessagePump pump(dispatcher);
  lira::DemoWindow demo(dispatcher, options);
  return demo.Run() ? 0 : 1;
}
