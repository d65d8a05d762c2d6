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

// The opt-out: set to "1", the web processes run without the sandbox where it cannot start.
inline constexpr char kUnsafeNoSandboxVariable[] = "LIRA_UNSAFE_NO_WEB_SANDBOX";

// Whether the user opted out in the environment.
bool UnsandboxedWebProcessesAllowed();

// What the user is told when the sandbox cannot start and they did not opt out: the cause, and
// the opt-out.
std::string SandboxStartProblem(const std::string& cause);

// Why the sandbox cannot start here, or empty when it can: both programs are installed and
// bubblewrap can make the namespaces WebKitGTK asks for (it cannot where user namespaces are
// off). Runs bubblewrap once; the engine would abort the web process otherwise.
std::string WebProcessSandboxProblem(const std::string& bubblewrap, const std::string& dbusProxy);

// Turns the sandbox on for every web process of context, which has started none yet, with the
// extension's folder readable inside it and nothing else added.
void EnableWebProcessSandbox(WebKitWebContext* context, const std::string& extensionDir);

}  // namespace lira
