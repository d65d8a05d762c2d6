// Fatal-signal handler: writes a crash log (signal, address, back-trace), tells the client
// through CM_CRASH_NOTICE at most once per 10 seconds, shows nothing, and lets the process die
// of the signal. The work done inside the handler is async-signal-safe: the log file was opened
// before (see crash_log.h), so the handler only writes to it, and the notice is a pre-built X11
// SendEvent request written straight onto a connection that is used for nothing else.
#pragma once

#include <cstdint>

namespace lira {

inline constexpr std::uint32_t CM_CRASH_NOTICE = 0x8223;
inline constexpr std::uint32_t kCrashNoticeInterval = 10000;  // ms

// Whether a crash notice may go out at `now`, given the tick of the last one (0: none yet).
// Wrap-safe; the caller stores `now` as the new last tick when this says yes.
bool CrashNoticeDue(std::uint32_t lastNotice, std::uint32_t now);

// Installs the handler for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT. Crash logs are written
// to `logFd`, a file opened for appending (-1: none), which stays open for the process's life.
// Opens its own connection to $DISPLAY when there is one; without a display the log is still
// written. Call once, early, from the main thread.
void InstallCrashHandler(int logFd);

// The client window that receives crash notices; 0 sends none. Any thread may call it.
void SetCrashNoticeWindow(std::uint32_t window);

}  // namespace lira
