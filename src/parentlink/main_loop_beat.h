// The main loop's side of the hang watch: a GLib timeout on the thread's default main context
// that beats the heartbeat while the loop runs.
#pragma once

#include <glib.h>

#include <chrono>

#include "parentlink/heartbeat.h"

namespace lira {

class MainLoopBeat {
 public:
  // Attaches the timeout to the calling thread's default main context.
  MainLoopBeat(Heartbeat& heartbeat, std::chrono::milliseconds interval);
  // Removes the timeout.
  ~MainLoopBeat();
  MainLoopBeat(const MainLoopBeat&) = delete;
  MainLoopBeat& operator=(const MainLoopBeat&) = delete;

 private:
  static gboolean OnTimeout(gpointer heartbeat);

  GSource* source_;
};

}  // namespace lira
