// GTK on X11 for programs that talk to other programs' X11 windows. In a Wayland session GDK
// would pick its Wayland backend, on which every X11 call fails; XWayland serves these programs
// instead.
#pragma once

namespace lira {

// Makes GDK use its X11 backend; must run before GTK opens its display.
void SelectX11Backend();

// SelectX11Backend, then gtk_init_check. When no X display can be opened, says so on stderr,
// naming `program`, and returns false.
bool InitGtkOnX11(const char* program, int* argc, char*** argv);

}  // namespace lira
