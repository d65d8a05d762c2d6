// lirapatch: waits for the mail client to exit, copies an update over its installation, and
// starts it again; after a failure it offers the full installer for download.
#include <gtk/gtk.h>

#include "platform/debugger.h"
#include "textutil/info_options.h"
#include "upgrade_window.h"
#include "upgrader/params.h"

namespace {

constexpr char kUsage[] =
    "usage: lirapatch -Lan:LANGUAGE -SnapFile:FILE -ToPath:FOLDER [-Exe:PROGRAM] [-DownURL:URL]\n"
    "Waits for the mail client to exit, copies the update listed in FILE over FOLDER and starts\n"
    "PROGRAM again; after a failure it offers URL for download. See lirapatch(1).\n";

}  // namespace

int main(int argc, char** argv) {
  if (lira::AnswerInfoOption(argc, argv, "lirapatch", kUsage)) return 0;
  const lira::UpgradeParams params(lira::ArgsFromArgv(argc, argv));
  if (!params.HasRequired() && !lira::IsTracedByDebugger()) return 0;
  // The upgrader ends with exit code 0 in every case, this one too.
  if (!gtk_init_check(&argc, &argv)) {
    g_printerr("lirapatch: cannot open a display, so no window can show the upgrade.\n");
    return 0;
  }
  try {
    lira::UpgradeWindow window(params);
    window.Run();
  } catch (...) {
  }
  return 0;
}
