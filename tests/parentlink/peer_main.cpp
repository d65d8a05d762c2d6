// The other process of the parent-link tests. Modes:
//   receive
//       reads every announced block, prints "text <id> <units> <hash>"
//   window-watch <window> <cycle> <maxMisses>
//       watches a window; stdin: "retarget <w>", "checks <n>" (answers "alive" once the watch has
//       made n more checks without ending the process), "stop"
//   hang-watch <cycle> <hangTime>
//       watches a heartbeat on a clock that the test sets; stdin: "time <ms>" (answers "ok"),
//       "beat" (answers "ok"), "checks <n>", "stop" as above
// A watch that ends the process gives exit code 0; a stopped watch leaves with kStoppedExit.
#include <sys/prctl.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "parentlink/heartbeat.h"
#include "parentlink/ipc_message.h"
#include "parentlink/watch_thread.h"
#include "peer_protocol.h"
#include "platform/message_window.h"
#include "platform/x_connection.h"
#include "textutil/encoding.h"

namespace lira {
namespace {

using std::chrono::milliseconds;

int Receive(MessageDispatcher& dispatcher) {
  bool closed = false;
  MessageWindow window(dispatcher, [&](const WindowMessage& message) {
    if (message.number == CM_IPC_MESSAGE) {
      const auto id = static_cast<std::int32_t>(message.lParam);
      const std::u16string text = FromUtf8(IpcMessageReader::ReadUtf8(id));
      std::cout << "text " << id << ' ' << text.size() << ' ' << TextHash(text) << std::endl;
    } else if (message.number == WM_CLOSE) {
      closed = true;
    }
  });
  std::cout << "window " << window.Handle() << std::endl;
  while (!closed) dispatcher.ProcessEvents(milliseconds(200));
  return 0;
}

// Answers "checks <n>" and "stop" for any watch; other commands go to `command`.
template <class Watch, class Command>
int ServeWatch(Watch& watch, Command command) {
  std::cout << "ready" << std::endl;
  std::string word;
  while (std::cin >> word) {
    if (word == "checks") {
      std::uint64_t count = 0;
      std::cin >> count;
      const std::uint64_t target = watch.ChecksSurvived() + count;
      while (watch.ChecksSurvived() < target) std::this_thread::sleep_for(milliseconds(1));
      std::cout << "alive" << std::endl;
    } else if (word == "stop") {
      watch.TerminateAndWait();
      std::cout << "stopped" << std::endl;
      return kStoppedExit;
    } else {
      command(word);
      std::cout << "ok" << std::endl;
    }
  }
  return kInputEndedExit;
}

int WindowWatch(WindowHandle target, milliseconds cycle, int maxMisses) {
  WindowExistsWatch watch(target, maxMisses, cycle);
  return ServeWatch(watch, [&](const std::string& word) {
    if (word != "retarget") return;
    WindowHandle next = 0;
    std::cin >> next;
    watch.SetWindow(next);
  });
}

std::atomic<std::uint32_t> g_now{0};

int HangWatch(milliseconds cycle, milliseconds hangTime) {
  Heartbeat heartbeat(hangTime, [] { return g_now.load(); });
  WatchThread watch(0, cycle, [&] { return !heartbeat.Stalled(); });
  return ServeWatch(watch, [&](const std::string& word) {
    if (word == "time") {
      std::uint32_t now = 0;
      std::cin >> now;
      g_now = now;
    } else if (word == "beat") {
      heartbeat.Beat();
    }
  });
}

}  // namespace
}  // namespace lira

int main(int argc, char** argv) {
  using namespace lira;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "window-watch" && argc == 5) {
    return WindowWatch(static_cast<WindowHandle>(std::stoul(argv[2])),
                       std::chrono::milliseconds(std::stoi(argv[3])), std::stoi(argv[4]));
  }
  if (mode == "hang-watch" && argc == 4) {
    return HangWatch(std::chrono::milliseconds(std::stoi(argv[2])),
                     std::chrono::milliseconds(std::stoi(argv[3])));
  }
  XConnection connection;
  if (mode != "receive" || !connection.Get()) return kUsageExit;
  MessageDispatcher dispatcher(connection.Get());
  return Receive(dispatcher);
}
