// The other process of the parent-link tests. Modes:
//   receive
//       reads every announced block, prints "text <id> <units> <hash>"
//   window-watch <window> <cycle> <maxMisses>
//       watches a window; stdin: "retarget <w>", "checks <n>" (answers "alive" once the watch has
//       made n more checks without ending the process), "stop"
//   probe-watch <cycle> <timeout> <maxMisses> <answers>
//       probes its own hidden window; answer k follows letter k: R right, W wrong, B block the loop
//       for good. Once the letters are used up it answers right twice more, then stops the watch.
// A watch that ends the process gives exit code 0; a stopped watch leaves with kStoppedExit.
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "parentlink/ipc_message.h"
#include "parentlink/suicide_thread.h"
#include "peer_protocol.h"
#include "platform/handled_object.h"
#include "platform/x_connection.h"
#include "textutil/encoding.h"

namespace lira {
namespace {

using std::chrono::milliseconds;

int Receive(MessageDispatcher& dispatcher) {
  THandledObject window(dispatcher);
  bool closed = false;
  window.OnMessage = [&](TMessage& message) {
    if (message.Msg == CM_IPC_MESSAGE) {
      const auto id = static_cast<std::int32_t>(message.LParam);
      const std::u16string text = FromUtf8(TIPCReceiveMessage::ReadUtf8(id));
      std::cout << "text " << id << ' ' << text.size() << ' ' << TextHash(text) << std::endl;
    } else if (message.Msg == WM_CLOSE) {
      closed = true;
    }
  };
  std::cout << "window " << window.Handle() << std::endl;
  while (!closed) dispatcher.ProcessEvents(milliseconds(200));
  return 0;
}

int WindowWatch(WindowHandle target, milliseconds cycle, int maxMisses) {
  TSuicide_ByWindowExists_Thread watch(target, maxMisses, WatchTimings{cycle, cycle});
  std::cout << "ready" << std::endl;
  std::string command;
  while (std::cin >> command) {
    if (command == "retarget") {
      WindowHandle next = 0;
      std::cin >> next;
      watch.SetWindow(next);
      std::cout << "ok" << std::endl;
    } else if (command == "checks") {
      std::uint64_t count = 0;
      std::cin >> count;
      const std::uint64_t target = watch.ChecksSurvived() + count;
      while (watch.ChecksSurvived() < target) std::this_thread::sleep_for(milliseconds(1));
      std::cout << "alive" << std::endl;
    } else if (command == "stop") {
      watch.TerminateAndWait();
      std::cout << "stopped" << std::endl;
      return kStoppedExit;
    }
  }
  return kInputEndedExit;
}

int ProbeWatch(MessageDispatcher& dispatcher, milliseconds cycle, milliseconds timeout,
               int maxMisses, const std::string& answers) {
  THandledObject window(dispatcher);
  std::unique_ptr<TSuicide_ByMsgResponse_Thread> watch;
  std::size_t probes = 0;
  bool done = false;
  window.OnMessage = [&](TMessage& message) {
    if (message.Msg != CM_ALIVE_PROBE) return;
    const char letter = probes < answers.size() ? answers[probes] : 'R';
    ++probes;
    if (letter == 'B') {
      for (;;) pause();
    }
    message.Result = letter == 'R' ? CM_ALIVE_PROBE : CM_ALIVE_PROBE + 1;
    done = probes >= answers.size() + 2;
  };
  watch = std::make_unique<TSuicide_ByMsgResponse_Thread>(
      window.Handle(), CM_ALIVE_PROBE, CM_ALIVE_PROBE, maxMisses, WatchTimings{cycle, timeout});
  std::cout << "ready" << std::endl;
  while (!done) dispatcher.ProcessEvents(milliseconds(200));
  watch->TerminateAndWait();
  return kStoppedExit;
}

}  // namespace
}  // namespace lira

int main(int argc, char** argv) {
  using namespace lira;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  const std::string mode = argc > 1 ? argv[1] : "";
  XConnection connection;
  if (!connection.Get()) return kUsageExit;
  MessageDispatcher dispatcher(connection.Get());
  if (mode == "receive") return Receive(dispatcher);
  if (mode == "window-watch" && argc == 5) {
    return WindowWatch(static_cast<WindowHandle>(std::stoul(argv[2])),
                       std::chrono::milliseconds(std::stoi(argv[3])), std::stoi(argv[4]));
  }
  if (mode == "probe-watch" && argc == 6) {
    return ProbeWatch(dispatcher, std::chrono::milliseconds(std::stoi(argv[2])),
                      std::chrono::milliseconds(std::stoi(argv[3])), std::stoi(argv[4]), argv[5]);
  }
  return kUsageExit;
}
