/*
 * Runs the preview program against a real X window and lets a test observe it from the client's
 * side. SetUp makes the parent window and appends each incoming report to reports_; the Start
 * functions launch the preview, and the queries look at the reports or at the X window tree.
 * Reports arrive while messages are dispatched, so waiting must go through WaitFor, not through a
 * plain sleep. TearDown kills the process even when a test stopped half-way.
 */
#include "support/display/preview_fixture.h"

#include <filesystem>

#include "platform/window_calls.h"
#include "textutil/encoding.h"

namespace lira::test {

using namespace std::chrono_literals;

std::vector<std::string> LeftOverBlocks() {
  std::vector<std::string> names;
  std::error_code error;
  // With the error code, a folder that can't be opened gives an empty list instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("CM_IPC_FILEMAPPING_MAPPING_", 0) == 0) names.push_back(name);
  }
  return names;
}

ActionRecord ShowHtml(std::u16string html) {
  ActionRecord action = Action(BrowserAction::baDisplayHTML);
  action.DirectHTML = ToUtf8(html);
  return action;
}

ActionRecord Action(BrowserAction code) {
  ActionRecord action;
  action.DoAction = code;
  return action;
}

void PreviewFixture::SetUp() {
  // A fatal failure in SetUp makes GoogleTest skip the test body, so tests need not check the
  // display again.
  ASSERT_NE(display_, nullptr) << "needs $DISPLAY";
  parent_ = NewParent(600, 400);
  client_.onReport = [this](const ActionRecord& report) { reports_.push_back(report); };
}

void PreviewFixture::TearDown() { client_.Process().Kill(); }

Window PreviewFixture::NewParent(unsigned width, unsigned height) {
  const Window window = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, width,
                                            height, 0, 0, 0xFFFFFF);
  XMapWindow(display_, window);
  XSync(display_, False);
  return window;
}

bool PreviewFixture::WaitFor(const std::function<bool()>& done, Clock::duration timeout) {
  const auto deadline = Clock::now() + timeout;
  // The condition is checked before the clock, so a result that came in during the last dispatch
  // still counts.
  while (!done()) {
    if (Clock::now() > deadline) return false;
    dispatcher_.ProcessEvents(50ms);
  }
  return true;
}

std::optional<int> PreviewFixture::ExitCode(Clock::duration timeout) {
  std::optional<int> code;
  // Polls in short steps of 10 ms so that WaitFor can dispatch the client's messages in between;
  // one long wait would leave a closing preview unanswered.
  WaitFor([&] { return (code = client_.Process().WaitForExit(10ms)).has_value(); }, timeout);
  return code;
}

// The pointer leads into reports_, and a new report may move that vector's storage. Use the result
// before dispatching again.
const ActionRecord* PreviewFixture::FirstReport(BrowserAction code) const {
  for (const auto& report : reports_) {
    if (report.DoAction == code) return &report;
  }
  return nullptr;
}

const ActionRecord* PreviewFixture::LastReport(BrowserAction code) const {
  for (auto report = reports_.rbegin(); report != reports_.rend(); ++report) {
    if (report->DoAction == code) return &*report;
  }
  return nullptr;
}

::testing::AssertionResult PreviewFixture::WaitForSelection(const std::u16string& expected) {
  // Sends a new request only after some report has arrived since the last one, so requests don't
  // pile up. With 3 reports at the start, the first check sends and sets asked to 4; the fourth
  // report, of whatever kind, permits the next request. An earlier answer that already equals the
  // expected text succeeds without asking.
  std::size_t asked = reports_.size();
  const bool answered = WaitFor(
      [&] {
        const auto* answer = LastReport(BrowserAction::baGetSelectedHtml);
        if (answer != nullptr && answer->SelectedHtml == expected) return true;
        if (reports_.size() >= asked) {
          asked = reports_.size() + 1;
          client_.Send(Action(BrowserAction::baGetSelectedHtml));
        }
        return false;
      },
      kStartTimeout);  // the page may be starting a web process
  if (answered) return ::testing::AssertionSuccess();
  const auto* answer = LastReport(BrowserAction::baGetSelectedHtml);
  return ::testing::AssertionFailure()
         << "last selection: "
         << (answer != nullptr ? "\"" + ToUtf8(answer->SelectedHtml) + "\"" : "no answer");
}

bool PreviewFixture::WaitForHandleReport() {
  return WaitFor([this] { return FirstReport(BrowserAction::baResetHandle); }, kStartTimeout);
}

std::vector<Window> PreviewFixture::Children(Window window) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  std::vector<Window> list;
  if (XQueryTree(display_, window, &root, &parent, &children, &count) != 0) {
    list.assign(children, children + count);
  }
  // Xlib allocates the child list and leaves the pointer null for a window without children.
  if (children != nullptr) XFree(children);
  return list;
}

// Returns 0 for no child, for several, and for one that is not viewable. IsViewable also needs
// mapped ancestors, so an unmapped parent gives 0 too.
Window PreviewFixture::ShownChild(Window parent) {
  const auto children = Children(parent);
  if (children.size() != 1) return 0;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display_, children[0], &attributes) == 0) return 0;
  return attributes.map_state == IsViewable ? children[0] : 0;
}

// Position is relative to the parent window, so a child that fills it sits at 0, 0. The defaults
// of Geometry, -1 and -1, can't be mistaken for that.
Geometry PreviewFixture::GeometryOf(Window window) {
  Window root = 0;
  Geometry geometry;
  unsigned border = 0;
  unsigned depth = 0;
  XGetGeometry(display_, window, &root, &geometry.x, &geometry.y, &geometry.width, &geometry.height,
               &border, &depth);
  return geometry;
}

Window PreviewFixture::WaitUntilFilling(Window parent, unsigned width, unsigned height) {
  Window child = 0;
  // Looks up the child anew on each pass, because the preview may create, map and resize its
  // window in separate steps.
  WaitFor(
      [&] {
        child = ShownChild(parent);
        return child != 0 && GeometryOf(child) == Geometry{0, 0, width, height};
      },
      kStartTimeout);
  return child;
}

void PreviewFixture::Resize(Window window, unsigned width, unsigned height) {
  XResizeWindow(display_, window, width, height);
  // Waits until the server has handled the resize, so a following geometry query sees the new
  // size.
  XSync(display_, False);
}

ConfigRecord PreviewFixture::PreviewConfig() const {
  ConfigRecord config;
  config.ViewMode = PreviewMode::vmPreview;
  config.ParentWindow = static_cast<std::uint32_t>(parent_);
  return config;
}

bool PreviewFixture::StartWithMessage(const ActionRecord& action) {
  return StartWithMessage(PreviewConfig(), action);
}

bool PreviewFixture::StartWithMessage(const ConfigRecord& config, const ActionRecord& action) {
  return client_.Start(kLirabox, config, action);
}

Window PreviewFixture::StartShown(const ConfigRecord& config, const ActionRecord& action) {
  // The order matters: without a started process no report can come, and each failure returns 0
  // without a further wait.
  if (!StartWithMessage(config, action) || !WaitForHandleReport()) return 0;
  XWindowAttributes attributes{};
  // The expected size comes from the server, so a parent_ resized before the start is measured as
  // it is now.
  XGetWindowAttributes(display_, parent_, &attributes);
  return WaitUntilFilling(parent_, static_cast<unsigned>(attributes.width),
                          static_cast<unsigned>(attributes.height));
}

void PreviewFixture::CloseAndExpectExit() {
  ASSERT_TRUE(client_.Close());
  // ExitCode gives nullopt on a time-out, which differs from 0, so a preview that hangs fails here
  // as well.
  EXPECT_EQ(ExitCode(kExitTimeout), 0);
}

}  // namespace lira::test
