// Handing work from another thread to the main loop's thread.
#pragma once

#include <glib.h>

#include <functional>
#include <utility>

namespace lira {

// Runs task on the main loop's thread; tasks posted from one thread run in the order posted.
inline void PostToMainLoop(std::function<void()> task) {
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(task)),
      [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace lira
