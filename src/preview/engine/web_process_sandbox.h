// WebKitGTK's sandbox for the web processes, which parse hostile mail: bubblewrap puts each in
// namespaces of its own with a read-only view of the system, and xdg-dbus-proxy filters its
// session bus.
#pragma once

#include <string>

typedef struct _WebKitWebContext WebKitWebContext;

namespace lira {

// The paths WebKitGTK starts them from (built into it).
inline constexpr char kBubblewrapPath[] = "/usr/bin/bwrap";
inline constexpr char kDbusProxyPath[] = "/usr/bin/xdg-dbus-proxy";

// Why the sandbox cannot start here, or empty when it can: both programs are installed and
// bubblewrap can make the namespaces WebKitGTK asks for (it cannot where user namespaces are
// off). Runs bubblewrap once; the engine would abort the web process otherwise.
std::string WebProcessSandboxProblem(const std::string& bubblewrap, const std::string& dbusProxy);

// Turns the sandbox on for every web process of context, which has started none yet, with the
// extension's folder readable inside it and nothing else added.
void EnableWebProcessSandbox(WebKitWebContext* context, const std::string& extensionDir);

}  // namespace lira
