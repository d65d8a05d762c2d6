// The preview window's conductor: it owns the configuration, the channel to the client, the
// attachment to the client's window, the content, the link actions, the selection service and
// the browser, which it creates with the parts it talks to. It switches each action the client
// sends to the part that carries it out, and hands the browser's events on.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "parentlink/wire/webmail_config.h"
#include "preview/conductor/client_channel.h"
#include "preview/conductor/form_timer.h"
#include "preview/conductor/link_actions.h"
#include "preview/conductor/parent_attachment.h"
#include "preview/conductor/preview_content.h"
#include "preview/conductor/preview_window_system.h"
#include "preview/conductor/watchdogs.h"
#include "preview/logic/browser_factory.h"
#include "preview/logic/selection_service.h"

namespace lira {

struct PreviewFormServices {
  IPreviewWindowSystem* windows = nullptr;
  IBrowserFactory* browsers = nullptr;
  IFormTimerFactory* timers = nullptr;
  MessageDispatcher* dispatcher = nullptr;  // serves the form's window and the message window
  std::unique_ptr<IWatchdogs> watchdogs;
  // Ends the process at once with exit code 0 (the exit watch).
  std::function<void()> terminate;
  PreviewContent::Hooks content;
};

// What the command line hands over: the start message (UTF-8), or else the client's windows.
struct StartRequest {
  std::string startMessage;
  WindowHandle parentWindow = 0;
  WindowHandle reportWindow = 0;
};

class PreviewForm final : public IBrowserEvents {
 public:
  explicit PreviewForm(PreviewFormServices services);
  ~PreviewForm() override;
  PreviewForm(const PreviewForm&) = delete;
  PreviewForm& operator=(const PreviewForm&) = delete;

  // The hang watch, the configuration, the place in the client's window, the window with its
  // browser and the first content.
  void Start(StartRequest request);

  // IBrowserEvents
  void OnReady() override;
  void OnLoadEvent(LoadEvent event) override { content_.OnLoadEvent(event); }
  void OnProcessMessage(const std::string& name, const UserMessageArgs& args) override {
    content_.OnProcessMessage(name, args);
    selection_.OnProcessMessage(name, args);
  }
  void OnStatusMessage(const std::u16string& text) override { channel_.ReportStatus(text); }
  void OnFilesDropped(const std::vector<std::u16string>& paths) override;

 private:
  void AttachToParent();
  void Show();
  // The start message's action runs when it was read (it is not read twice).
  void StartContent(bool startMessageRead);
  // The messages to the form's own window.
  void ServeFormWindow(const WindowMessage& message);
  void ExecuteAction(BrowserAction code);
  void ResetHandles();
  void Close();
  void CreateBrowser();

  PreviewFormServices services_;
  ConfigRecord config_;
  ClientChannel channel_;
  ParentAttachment attachment_;
  PreviewContent content_;
  LinkActions links_;
  SelectionService selection_;
  std::unique_ptr<IBrowserEngine> browser_;
};

}  // namespace lira
