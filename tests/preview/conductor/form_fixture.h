// A preview window on the fakes, with the client's two windows and the reports it sent.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "form_fakes.h"
#include "platform/message_dispatcher.h"
#include "preview/conductor/preview_form.h"

namespace lira {

ActionRecord ActionOf(BrowserAction code);

class FormTest : public ::testing::Test {
 protected:
  static constexpr WindowHandle kParent = 0x00A00001;
  static constexpr WindowHandle kReportWindow = 0x00A00002;

  FormTest();
  ~FormTest() override;

  // The entry's way with a start message of `start` and `config`, as it stands.
  void Start(const ConfigRecord& config, const ActionRecord& start);
  // The same with the client's two windows in place and named in `config`: attached, shown,
  // the browser created and `start`'s action carried out.
  void StartAttached(ConfigRecord config = {},
                     const ActionRecord& start = ActionOf(BrowserAction::baNone));
  // The client's message document for `action` (with `config` as its ConfigItem), in UTF-8 as
  // the form reads it from a block.
  static std::string Document(const ActionRecord& action, const ConfigRecord* config = nullptr);
  // A block holding `utf8` as the client sends it; its identifier.
  std::int32_t SendBlock(const std::string& utf8);
  // A message from the client in a block, announced to `window` (the form's window by default).
  void Receive(const ActionRecord& action, const ConfigRecord* config = nullptr);
  void ReceiveText(const std::string& utf8, WindowHandle window = 0);
  // The client asks for the selection and the web process answers `text`.
  void SelectionRoundTrip(const std::u16string& text);
  // A window message to one of the form's windows, as the main loop hands it over.
  void Post(WindowHandle window, const WindowMessage& message);
  // The reports posted to the report window since the last call, read back from their blocks.
  std::vector<ActionRecord> TakeReports();
  // The hidden message window, from the reports since the last call.
  WindowHandle TakeHiddenWindow();

  FakeWindowSystem windows;
  FakeBrowserFactory browsers;
  FakeTimerFactory timers;
  MessageDispatcher dispatcher{nullptr};
  WatchLog watches;
  int terminations = 0;
  std::unique_ptr<PreviewForm> form;

 private:
  std::size_t reportsRead_ = 0;
  std::vector<std::int32_t> sentBlocks_;
};

std::string NameOf(BrowserAction code);

}  // namespace lira
