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

void RunWhenIdle(Task work) {
  g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, RunOnce, new Task(std::move(work)), DeleteTask);
}

}  // namespace lira
