// lirapatch: waits for the mail client to exit, copies an update over its installation, and
// starts it again; after a failure it offers the full installer for download.
#include <gtk/gtk.h>

#include "platform/debugger.h"
#include "upgrade_window.h"
#include "upgrader/params.h"

int main(int argc, char** argv) {
  const lira::UpgradeParams params(lira::ArgsFromArgv(argc, argv));
  if (!params.HasRequired() && !lira::IsTracedByDebugger()) return 0;
  if (!gtk_init_check(&argc, &argv)) return 0;
  try {
    lira::UpgradeWindow window(params);
    window.Run();
  } catch (...) {
  }
  return 0;
}
