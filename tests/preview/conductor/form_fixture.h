// A preview window on the fakes, with the client's two windows and the reports it sent.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "form_fakes.h"
#include "platform/message_dispatcher.h"
#include "preview/conductor/preview_form.h"

namespace lira {

class FormTest : public ::testing::Test {
 protected:
  static constexpr WindowHandle kParent = 0x00A00001;
  static constexpr WindowHandle kReportWindow = 0x00A00002;

  FormTest();
  ~FormTest() override;

  // The entry's way: configuration with both client windows, attached, shown (browser created).
  void StartAttached();
  // The client's message document for `action` (with `config` as its ConfigItem), in UTF-8 as
  // the form reads it from a block.
  static std::string Document(const ActionRecord& action, const ConfigRecord* config = nullptr);
  // A message from the client, handled as CM_IPC_MESSAGE does after reading its block.
  void Receive(const ActionRecord& action, const ConfigRecord* config = nullptr);
  // The reports posted to the report window since the last call, read back from their blocks.
  std::vector<ActionRecord> TakeReports();

  FakeWindowSystem windows;
  FakeBrowserFactory browsers;
  FakeTimerFactory timers;
  MessageDispatcher dispatcher{nullptr};
  WatchLog watches;
  int terminations = 0;
  std::unique_ptr<PreviewForm> form;

 private:
  std::size_t reportsRead_ = 0;
};

ActionRecord ActionOf(BrowserAction code);
std::string NameOf(BrowserAction code);

}  // namespace lira
