/*
 * Moves the work to the heap for a single idle call; GLib deletes it through the destroy notify
 * once the source goes.
 */
#include "preview/gtk/main_loop_idle.h"

#include <glib.h>

#include <utility>

namespace lira {

void RunWhenIdle(std::function<void()> work) {
  using Work = std::function<void()>;
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer data) -> gboolean {
        (*static_cast<Work*>(data))();
        return G_SOURCE_REMOVE;
      },
      new Work(std::move(work)), [](gpointer data) { delete static_cast<Work*>(data); });
}

}  // namespace lira
