#include "platform/debugger.h"

#include <gtest/gtest.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lira {
namespace {

TEST(DebuggerTest, NotTracedWithoutDebugger) {
  if (IsTracedByDebugger()) GTEST_SKIP() << "the test itself runs under a debugger";
  EXPECT_FALSE(IsTracedByDebugger());
}

// A child that asks its parent to trace it sees a non-zero TracerPid.
TEST(DebuggerTest, TracedChildSeesItsTracer) {
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(2);
    _exit(IsTracedByDebugger() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "tracing is not allowed here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace lira
