/*
 * Registers a repeating GLib timeout whose callback receives the heartbeat's bare address, so the
 * heartbeat must outlive this object; the destructor detaches the source before dropping the
 * constructor's own reference.
 */
#include "parentlink/main_loop_beat.h"

namespace lira {

MainLoopBeat::MainLoopBeat(Heartbeat& heartbeat, std::chrono::milliseconds interval)
    : source_(g_timeout_source_new(static_cast<guint>(interval.count()))) {
  g_source_set_callback(source_, &MainLoopBeat::OnTimeout, &heartbeat, nullptr);
  g_source_attach(source_, g_main_context_get_thread_default());
}

MainLoopBeat::~MainLoopBeat() {
  g_source_destroy(source_);
  g_source_unref(source_);
}

gboolean MainLoopBeat::OnTimeout(gpointer heartbeat) {
  static_cast<Heartbeat*>(heartbeat)->Beat();
  return G_SOURCE_CONTINUE;
}

}  // namespace lira
