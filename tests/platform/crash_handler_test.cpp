// The crash handler: a crashing process logs the crash, tells the client once, and still dies of
// its signal.
#include "platform/crash_handler.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/message_dispatcher.h"
#include "support/display/test_window.h"
#include "support/temp_folder.h"

namespace lira {
namespace {

struct NoticeCase {
  std::uint32_t last;
  std::uint32_t now;
  bool due;
};

TEST(CrashNoticeDue, AtMostOncePerTenSecondsAcrossTheWrap) {
  const NoticeCase cases[] = {
      {0, 10000, false},   {0, 10001, true},          {5000, 15000, false},
      {5000, 15001, true}, {0xFFFFF000, 5904, false}, {0xFFFFF000, 5905, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CrashNoticeDue(c.last, c.now), c.due) << c.last << " -> " << c.now;
  }
}

TEST(CrashHandler, LogsTheCrashNotifiesTheClientAndDiesOfTheSignal) {
  test::TestWindows windows;
  ASSERT_NE(windows.Get(), nullptr);
  MessageDispatcher dispatcher(windows.Get());
  const Window client = windows.Create();
  std::vector<WindowMessage> received;
  dispatcher.Register(static_cast<WindowHandle>(client),
                      [&](const WindowMessage& message) { received.push_back(message); });
  test::TempFolder folder;
  const std::string log = folder.File("crash.log");

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    InstallCrashHandler(log);
    SetCrashNoticeWindow(static_cast<std::uint32_t>(client));
    raise(SIGSEGV);
    _exit(0);  // not reached: the handler lets the signal end the process
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);

  for (int i = 0; i < 100 && received.empty(); ++i) {
    dispatcher.ProcessEvents(std::chrono::milliseconds(100));
  }
  // The handler waits for the server to answer a request sent after each notice, so every notice
  // the child sent was taken before it died; whatever the server queued for us by then arrives
  // before the answer to our own request.
  XSync(windows.Get(), False);
  dispatcher.ProcessEvents(std::chrono::milliseconds(0));
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].number, CM_CRASH_NOTICE);
  EXPECT_EQ(received[0].wParam, 1u);
  EXPECT_EQ(received[0].lParam, 1u);

  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("SIGSEGV"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("Back-trace"), std::string::npos);
}

}  // namespace
}  // namespace lira
