// The crash handler: a crashing process logs the crash, tells the client once, and still dies of
// its signal.
#include "platform/crash_handler.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/crash_log.h"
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

struct FolderCase {
  const char* stateHome;
  const char* folder;
};

TEST(CrashLogFolder, UserStateFolderOrItsDefaultUnderHome) {
  const FolderCase cases[] = {
      {"/var/state", "/var/state/lira"},        {"/var/state/", "/var/state/lira"},
      {nullptr, "/home/ann/.local/state/lira"}, {"", "/home/ann/.local/state/lira"},
      {"state", "/home/ann/.local/state/lira"},  // relative: not a valid setting
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CrashLogFolder(c.stateHome, "/home/ann"), c.folder)
        << (c.stateHome ? c.stateHome : "(unset)");
  }
}

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(OpenCrashLog, CreatesAPrivateFolderAndFile) {
  test::TempFolder folder;
  const std::string logFolder = folder.File("state/lira");
  const int fd = OpenCrashLog(logFolder, "crash.log");
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_EQ(ModeOf(folder.File("state")), 0700u);
  EXPECT_EQ(ModeOf(logFolder), 0700u);
  EXPECT_EQ(ModeOf(logFolder + "/crash.log"), 0600u);
}

TEST(OpenCrashLog, AppendsAndNeverFollowsALink) {
  test::TempFolder folder;
  const std::string kept = folder.Write("lira/crash.log", "earlier crash\n");
  int fd = OpenCrashLog(folder.File("lira"), "crash.log");
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "next\n", 5), 5);
  close(fd);
  EXPECT_EQ(test::TempFolder::Read(kept), "earlier crash\nnext\n");

  // A link planted in the log's place would make a crash write elsewhere.
  const std::string target = folder.Write("other", "theirs");
  folder.MakeFolder("links");
  ASSERT_EQ(symlink(target.c_str(), folder.File("links/crash.log").c_str()), 0);
  fd = OpenCrashLog(folder.File("links"), "crash.log");
  EXPECT_EQ(fd, -1);
  if (fd >= 0) close(fd);
  EXPECT_EQ(test::TempFolder::Read(target), "theirs");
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
  // The handler writes to the file it opened at start, whatever became of its name since.
  const std::string log = folder.File("crash.log");
  const std::string moved = folder.File("moved.log");

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    InstallCrashHandler(OpenCrashLog(folder.Path(), "crash.log"));
    SetCrashNoticeWindow(static_cast<std::uint32_t>(client));
    if (std::rename(log.c_str(), moved.c_str()) != 0) _exit(1);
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

  std::ifstream in(moved);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("SIGSEGV"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("Back-trace"), std::string::npos);
}

}  // namespace
}  // namespace lira
