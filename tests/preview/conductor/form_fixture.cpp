/*
 * Runs a PreviewForm on the fakes and plays the client at the other end. An action is written as a
 * document, put in a real block by SendBlock, and announced by Post, which gives the dispatcher a
 * window message with the block's identifier. Reports come back from the messages the fake window
 * system recorded: each is read from its block and parsed. The fixture also releases the mappings
 * on both ways, since the fakes pass no release notice on.
 */
#include "form_fixture.h"

#include "parentlink/ipc_message.h"
#include "parentlink/wire/message_document.h"
#include "platform/files/local_file.h"
#include "preview/logic/visit_dom_messages.h"
#include "textutil/encoding.h"

namespace lira {

FormTest::FormTest() {
  PreviewFormServices services;
  services.windows = &windows;
  services.browsers = &browsers;
  services.timers = &timers;
  services.dispatcher = &dispatcher;
  services.watchdogs = std::make_unique<FakeWatchdogs>(watches);
  // Ending the process is only counted, so the test runs on and can check how often it was asked
  // for.
  services.terminate = [this] { ++terminations; };
  services.content = {
      .whenIdle = [this](std::function<void()> work) { timers.RunWhenIdle(std::move(work)); },
      .fileExists = [](const std::u16string& path) { return FileExists(path); }};
  form = std::make_unique<PreviewForm>(std::move(services));
}

FormTest::~FormTest() {
  // The form ends first, so that a report it posts while ending is still collected by the next
  // line.
  form.reset();
  TakeReports();  // closes the blocks nobody read
  // The form read ours and its release notice went nowhere: close them as the notice would.
  for (std::int32_t id : sentBlocks_) {
    std::uint32_t handle = 0;
    {
      // The handle is copied out and the reader is gone before the mapping is released.
      IpcMessageReader block(id);
      handle = block.mappingHandle;
    }
    IpcMessageSender::ReleaseMapping(handle);
  }
}

void FormTest::Start(const ConfigRecord& config, const ActionRecord& start) {
  form->Start({.startMessage = Document(start, &config)});
}

void FormTest::StartAttached(ConfigRecord config, const ActionRecord& start) {
  // Both windows exist before the form starts, because a parent that is gone is not attached to.
  // `config` is a copy, so the caller's record keeps its own handles.
  windows.AddWindow(kParent, u"ClientPanel");
  windows.AddWindow(kReportWindow);
  config.ParentWindow = kParent;
  config.IPCHandle = kReportWindow;
  Start(config, start);
}

std::string FormTest::Document(const ActionRecord& action, const ConfigRecord* config) {
  const auto text = WriteMessageDocument(action, config);
  EXPECT_TRUE(text.has_value());
  return ToUtf8(text.value_or(u""));
}

std::int32_t FormTest::SendBlock(const std::string& utf8) {
  const std::int32_t id = IpcMessageSender::SendText(0, FromUtf8(utf8));
  EXPECT_NE(id, 0) << "no block";
  sentBlocks_.push_back(id);
  return id;
}

void FormTest::Receive(const ActionRecord& action, const ConfigRecord* config) {
  ReceiveText(Document(action, config));
}

void FormTest::ReceiveText(const std::string& utf8, WindowHandle window) {
  const std::int32_t id = SendBlock(utf8);
  Post(window != 0 ? window : windows.form,
       {CM_IPC_MESSAGE, IPC_TAG_ACTION, static_cast<std::uint32_t>(id)});
}

void FormTest::SelectionRoundTrip(const std::u16string& text) {
  Receive(ActionOf(BrowserAction::baGetSelectedHtml));
  // Needs a started form: `events` is null until a browser has been asked for.
  browsers.events->OnProcessMessage(kMsgVisitDomRet, {kSelectionForClient, text});
}

void FormTest::Post(WindowHandle window, const WindowMessage& message) {
  EXPECT_TRUE(dispatcher.Deliver(window, message)) << "not a window of the form";
}

WindowHandle FormTest::TakeHiddenWindow() {
  const std::vector<ActionRecord> reports = TakeReports();
  return reports.empty() ? 0 : reports.front().IPCHandle;
}

std::vector<ActionRecord> FormTest::TakeReports() {
  std::vector<ActionRecord> reports;
  const std::vector<PostedMessage> posted = windows.PostedTo(kReportWindow);
  // The index outlives the call. With three messages posted, the first call reads 0 to 2 and the
  // next one begins at 3. Messages skipped as no action count as read too.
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
  // The enum's value is the index, so the names must stand in the order of the values, from 0.
  return ToUtf8(std::u16string(EnumNames(code)[static_cast<std::size_t>(code)]));
}

}  // namespace lira
