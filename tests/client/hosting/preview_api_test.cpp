// The C API with the real lirabox: its errors, several previews in one process, and a preview
// closed from inside its own callback.
#include <gtest/gtest.h>
#include <lira/preview.h>
#include <poll.h>
#include <signal.h>

#include <cstdlib>

#include "support/display/test_window.h"

namespace lira::test {
namespace {

// Only against a hang: the preview reports within seconds even on a busy machine.
constexpr int kGiveUpMs = 120000;

// What one preview's callback sees: the handle to close, the count of ready reports, and whether
// to close at the first.
struct Host {
  lira_preview* preview = nullptr;
  int ready = 0;
  bool closeWhenReady = false;
};

// The data pointer given to lira_preview_start comes back here, which keeps the reports of two
// previews apart. Reports other than ready are ignored. The count goes up before the close, so it
// records the report even when the handle is given up.
void OnReport(const lira_preview_report* report, void* data) {
  auto* host = static_cast<Host*>(data);
  if (report->code != LIRA_PREVIEW_REPORT_READY) return;
  ++host->ready;
  if (host->closeWhenReady) lira_preview_close(host->preview);
}

// Dispatches until the preview reported ready (true) or was closed inside its callback.
int DispatchUntilReady(Host& host) {
  pollfd input{lira_preview_connection_fd(host.preview), POLLIN, 0};
  // One wake-up need not bring the ready report, so the loop goes on until it is counted. The time
  // limit holds for each poll, not for the whole wait.
  while (host.ready == 0 && poll(&input, 1, kGiveUpMs) > 0) {
    const int status = lira_preview_dispatch(host.preview);
    // Checked before host.ready: a preview closed in its callback has already counted 1, yet its
    // status must be returned and its handle not used again.
    if (status != LIRA_PREVIEW_OK) return status;
  }
  // -1 means that poll timed out or failed before the ready report.
  return host.ready > 0 ? LIRA_PREVIEW_OK : -1;
}

// lira_preview_close reaps the process before it returns.
bool ProcessGone(int pid) { return kill(pid, 0) != 0; }

// The defaults are set first and then overridden, so a test changes only what it is about. A
// parent of 0 makes the config that start must refuse.
lira_preview_config ConfigIn(unsigned long parent) {
  lira_preview_config config;
  lira_preview_config_init(&config);
  config.parent_window = parent;
  config.program = LIRABOX_PATH;
  return config;
}

// Null or incomplete arguments must come back as error codes, and closing a null handle must do
// nothing. None of these calls needs a display or starts a preview.
TEST(PreviewApiTest, RefusesWhatItCannotUse) {
  lira_preview* preview = reinterpret_cast<lira_preview*>(1);
  EXPECT_EQ(lira_preview_start(nullptr, nullptr, nullptr, &preview), LIRA_PREVIEW_ERROR_ARGUMENT);
  const lira_preview_config noParent = ConfigIn(0);
  EXPECT_EQ(lira_preview_start(&noParent, nullptr, nullptr, &preview), LIRA_PREVIEW_ERROR_ARGUMENT);
  EXPECT_EQ(lira_preview_show_html(nullptr, "<p>x</p>"), LIRA_PREVIEW_ERROR_ARGUMENT);
  EXPECT_EQ(lira_preview_dispatch(nullptr), LIRA_PREVIEW_ERROR_ARGUMENT);
  EXPECT_EQ(lira_preview_connection_fd(nullptr), -1);
  lira_preview_close(nullptr);
  // Checks only that this status has a text of its own, not the fallback.
  EXPECT_STRNE(lira_preview_status_text(LIRA_PREVIEW_ERROR_NOT_READY), "unknown status");
}

TEST(PreviewApiTest, WithoutADisplaySaysSo) {
  const char* display = std::getenv("DISPLAY");
  // Copied, because the setenv below may invalidate the pointer that getenv returned.
  const std::string saved = display ? display : "";
  setenv("DISPLAY", ":9999", 1);
  lira_preview* preview = nullptr;
  // Any parent other than 0 will do: it passes the argument check, so the display is what fails.
  const lira_preview_config config = ConfigIn(1);
  EXPECT_EQ(lira_preview_start(&config, nullptr, nullptr, &preview), LIRA_PREVIEW_ERROR_DISPLAY);
  EXPECT_EQ(preview, nullptr);
  setenv("DISPLAY", saved.c_str(), 1);
}

TEST(PreviewApiTest, AProgramThatIsNotThereDoesNotStart) {
  TestWindows windows;
  ASSERT_NE(windows.Get(), nullptr);
  // The parent is a real window, which leaves the program's path as the only thing wrong.
  lira_preview_config config = ConfigIn(windows.Create());
  config.program = "/nonexistent/lirabox";
  lira_preview* preview = nullptr;
  EXPECT_EQ(lira_preview_start(&config, nullptr, nullptr, &preview), LIRA_PREVIEW_ERROR_START);
  EXPECT_EQ(preview, nullptr);
}

// Two previews in one process: each hears its own reports, and actions before ready wait.
TEST(PreviewApiTest, TwoPreviewsInOneProcess) {
  TestWindows windows;
  ASSERT_NE(windows.Get(), nullptr);
  Host first;
  Host second;
  const lira_preview_config firstConfig = ConfigIn(windows.Create());
  const lira_preview_config secondConfig = ConfigIn(windows.Create());
  // Start writes the handle into the same Host that the callback receives, so OnReport can close
  // it later.
  ASSERT_EQ(lira_preview_start(&firstConfig, OnReport, &first, &first.preview), LIRA_PREVIEW_OK);
  ASSERT_EQ(lira_preview_start(&secondConfig, OnReport, &second, &second.preview), LIRA_PREVIEW_OK);
  EXPECT_NE(lira_preview_connection_fd(first.preview), lira_preview_connection_fd(second.preview));
  // Must come before the first dispatch, while the preview is not ready. Zoom is refused at this
  // point and has to be set again later, whereas the HTML is accepted early.
  EXPECT_EQ(lira_preview_set_zoom(first.preview, 150), LIRA_PREVIEW_ERROR_NOT_READY);
  EXPECT_EQ(lira_preview_show_html(first.preview, "<p>early</p>"), LIRA_PREVIEW_OK);
  ASSERT_EQ(DispatchUntilReady(first), LIRA_PREVIEW_OK);
  ASSERT_EQ(DispatchUntilReady(second), LIRA_PREVIEW_OK);
  EXPECT_EQ(first.ready, 1);
  EXPECT_EQ(second.ready, 1);
  EXPECT_EQ(lira_preview_set_zoom(first.preview, 150), LIRA_PREVIEW_OK);
  // Both ids are read while the handles are still valid; after the close only the numbers remain
  // to check with.
  const int firstPid = lira_preview_process_id(first.preview);
  const int secondPid = lira_preview_process_id(second.preview);
  lira_preview_close(first.preview);
  EXPECT_TRUE(ProcessGone(firstPid));
  // Signal 0 delivers nothing; a result of 0 means that the process still exists.
  EXPECT_EQ(kill(secondPid, 0), 0) << "closing one preview ended the other";
  lira_preview_close(second.preview);
  EXPECT_TRUE(ProcessGone(secondPid));
}

// The handle is freed only once the callback has returned; dispatch says so.
TEST(PreviewApiTest, ClosedInsideItsCallback) {
  TestWindows windows;
  ASSERT_NE(windows.Get(), nullptr);
  Host host;
  host.closeWhenReady = true;
  const lira_preview_config config = ConfigIn(windows.Create());
  ASSERT_EQ(lira_preview_start(&config, OnReport, &host, &host.preview), LIRA_PREVIEW_OK);
  // Read before dispatching, since the handle is closed during the dispatch below.
  const int pid = lira_preview_process_id(host.preview);
  // The ready count is 1 by then, but the closed status wins. The test does not close the preview
  // again, as the callback already did.
  EXPECT_EQ(DispatchUntilReady(host), LIRA_PREVIEW_ERROR_CLOSED);
  EXPECT_TRUE(ProcessGone(pid));
}

}  // namespace
}  // namespace lira::test
