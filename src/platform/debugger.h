// Whether a debugger traces this process; it relaxes the start checks.
#pragma once

namespace lira {

// TracerPid in /proc/self/status is not 0.
bool IsTracedByDebugger();

}  // namespace lira
