#include "form_fixture.h"

#include "parentlink/ipc_message.h"
#include "parentlink/wire/message_document.h"
#include "platform/files/local_file.h"
#include "textutil/encoding.h"

namespace lira {

FormTest::FormTest() {
  PreviewFormServices services;
  services.windows = &windows;
  services.browsers = &browsers;
  services.timers = &timers;
  services.dispatcher = &dispatcher;
  services.watchdogs = std::make_unique<FakeWatchdogs>(watches);
  services.terminate = [this] { ++terminations; };
  services.content = {
      .whenIdle = [this](std::function<void()> work) { timers.RunWhenIdle(std::move(work)); },
      .fileExists = [](const std::u16string& path) { return FileExists(path); }};
  form = std::make_unique<PreviewForm>(std::move(services));
}

FormTest::~FormTest() {
  form.reset();
  TakeReports();  // closes the blocks nobody read
}

void FormTest::StartAttached() {
  windows.AddWindow(kParent, u"ClientPanel");
  windows.AddWindow(kReportWindow);
  form->Config().ParentWindow = kParent;
  form->Config().IPCHandle = kReportWindow;
  form->StartHangWatch();
  form->AttachToParent();
  form->Show();
}

std::string FormTest::Document(const ActionRecord& action, const ConfigRecord* config) {
  const auto text = WriteMessageDocument(action, config);
  EXPECT_TRUE(text.has_value());
  return ToUtf8(text.value_or(u""));
}

void FormTest::Receive(const ActionRecord& action, const ConfigRecord* config) {
  form->Channel().Receive(Document(action, config), true, true);
}

std::vector<ActionRecord> FormTest::TakeReports() {
  std::vector<ActionRecord> reports;
  const std::vector<PostedMessage> posted = windows.PostedTo(kReportWindow);
  for (; reportsRead_ < posted.size(); ++reportsRead_) {
    const PostedMessage& message = posted[reportsRead_];
    if (message.msg != CM_IPC_MESSAGE || message.wParam != IPC_TAG_ACTION) continue;
    std::uint32_t mappingHandle = 0;
    std::string text;
    {
      IpcMessageReader block(static_cast<std::int32_t>(message.lParam));
      text = block.Utf8Text();
      mappingHandle = block.mappingHandle;
    }
    // Our fake form window gets no release notice: hand it over ourselves.
    IpcMessageSender::ReleaseMapping(mappingHandle);
    ActionRecord report;
    EXPECT_TRUE(LoadMessageDocument(std::move(text), report, nullptr).ok) << "unreadable report";
    reports.push_back(report);
  }
  return reports;
}

ActionRecord ActionOf(BrowserAction code) {
  ActionRecord action;
  action.DoAction = code;
  return action;
}

std::string NameOf(BrowserAction code) {
  return ToUtf8(std::u16string(EnumNames(code)[static_cast<std::size_t>(code)]));
}

}  // namespace lira
