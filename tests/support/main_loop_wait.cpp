/*
 * Blocks in the default GLib context between checks of the condition, with a one-shot timer that
 * wakes it at the time-out.
 */
#include "support/main_loop_wait.h"

#include <glib.h>

namespace lira::test {

bool RunMainLoopUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  bool expired = false;
  const guint timer = g_timeout_add(
      static_cast<guint>(timeout.count()),
      [](gpointer flag) {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &expired);
  while (!done() && !expired) g_main_context_iteration(nullptr, TRUE);
  // A timer that fired has already removed itself. One still pending must go, because it points at
  // a local variable.
  if (!expired) g_source_remove(timer);
  return done();
}

}  // namespace lira::test
