#include "platform/main_loop_post.h"

#include <glib.h>

#include <utility>

namespace lira {
namespace {

using Task = std::function<void()>;

gboolean RunOnce(gpointer task) {
  (*static_cast<Task*>(task))();
  return G_SOURCE_REMOVE;
}

void DeleteTask(gpointer task) { delete static_cast<Task*>(task); }

}  // namespace

void PostToMainLoop(Task task) {
  g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, RunOnce, new Task(std::move(task)),
                             DeleteTask);
}

void RunAfterPendingEvents(Task work) {
  // Below the window system's events, which keep their source ready while any is queued; above
  // GTK's layout and paint and the engine's idle work, which a new mail need not wait for.
  g_idle_add_full(G_PRIORITY_DEFAULT + 10, RunOnce, new Task(std::move(work)), DeleteTask);
}

}  // namespace lira
