/*
 * Restricts GDK to X11 before GTK opens a display, and reports a failed start to the caller.
 */
#include "platform/x11_toolkit.h"

#include <gtk/gtk.h>

namespace lira {

void SelectX11Backend() { gdk_set_allowed_backends("x11"); }

bool InitGtkOnX11(const char* program, int* argc, char*** argv) {
  SelectX11Backend();
  // Unlike gtk_init, this returns on failure instead of ending the process.
  if (gtk_init_check(argc, argv)) return true;
  const char* display = g_getenv("DISPLAY");
  g_printerr(
      "%s: cannot open the X display \"%s\". %s needs X11; in a Wayland session that is "
      "XWayland, named by DISPLAY.\n",
      program, display != nullptr ? display : "", program);
  return false;
}

}  // namespace lira
