// A test playing the mail client of the real lirabox: its report window, a window for the
// preview to fill, and waiting for what the preview does, under the display of
// scripts/with-display.sh.
#pragma once

// GoogleTest first: Xlib defines None and Bool as macros.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
// clang-format on

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/preview_client.h"
#include "platform/x_connection.h"

namespace lira::test {

using Clock = std::chrono::steady_clock;

inline constexpr char kLirabox[] = LIRABOX_PATH;
// The engine's first start is slow on a busy machine.
inline constexpr std::chrono::seconds kStartTimeout{60};
inline constexpr std::chrono::seconds kExitTimeout{30};

struct Geometry {
  int x = -1;
  int y = -1;
  unsigned width = 0;
  unsigned height = 0;
  bool operator==(const Geometry&) const = default;
};

// The names of the shared-memory blocks that exist now.
std::vector<std::string> LeftOverBlocks();

ActionRecord ShowHtml(std::u16string html);
ActionRecord Action(BrowserAction code);

class PreviewFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  Window NewParent(unsigned width, unsigned height);
  // Serves the client's windows until `done` or the time-out.
  bool WaitFor(const std::function<bool()>& done, Clock::duration timeout);
  std::optional<int> ExitCode(Clock::duration timeout);

  const ActionRecord* FirstReport(BrowserAction code) const;
  const ActionRecord* LastReport(BrowserAction code) const;
  bool WaitForHandleReport();
  // Asks for the selection until the answer is `expected`.
  ::testing::AssertionResult WaitForSelection(const std::u16string& expected);

  std::vector<Window> Children(Window window);
  // The preview's window inside `parent` when it is the only child and mapped.
  Window ShownChild(Window parent);
  Geometry GeometryOf(Window window);
  // Waits until the preview fills `parent` and returns its window.
  Window WaitUntilFilling(Window parent, unsigned width, unsigned height);
  void Resize(Window window, unsigned width, unsigned height);

  // A preview configuration placed into parent_.
  ConfigRecord PreviewConfig() const;
  bool StartWithMessage(const ActionRecord& action);
  bool StartWithMessage(const ConfigRecord& config, const ActionRecord& action);
  // Starts with `action`, waits for the first report and for the preview to fill parent_.
  Window StartShown(const ConfigRecord& config, const ActionRecord& action);
  // Closes the preview and expects it to end with exit code 0.
  void CloseAndExpectExit();

  XConnection connection_;
  Display* display_ = connection_.Get();
  MessageDispatcher dispatcher_{display_};
  PreviewClient client_{dispatcher_};
  Window parent_ = 0;
  std::vector<ActionRecord> reports_;
};

}  // namespace lira::test
