// The preview window's conductor: it owns the configuration, the channel to the client, the
// attachment to the client's window, the content loader and the browser. It carries out the
// actions the channel receives, asks the loader for content, runs the page script after a load,
// and answers the browser's and the menu's events with reports. The window system and the engine
// are reached through narrow interfaces (the GTK host provides the real ones).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "parentlink/wire/webmail_config.h"
#include "preview/logic/browser_factory.h"
#include "preview/conductor/client_channel.h"
#include "preview/conductor/form_timer.h"
#include "preview/logic/content_loader.h"
#include "preview/logic/context_menu_commands.h"
#include "preview/logic/navigation_guard.h"
#include "preview/logic/page_commands.h"
#include "preview/logic/selection_answer.h"
#include "preview/logic/selection_request.h"
#include "preview/logic/shown_content.h"
#include "preview/logic/translation.h"
#include "preview/conductor/parent_attachment.h"
#include "preview/conductor/preview_window_system.h"
#include "preview/conductor/private_temp_files.h"

namespace lira {

struct PreviewFormServices {
  IPreviewWindowSystem* windows = nullptr;
  IBrowserFactory* browsers = nullptr;
  FormTimerFactory* timers = nullptr;
  MessageDispatcher* dispatcher = nullptr;  // serves the message window
  std::unique_ptr<IWatchdogs> watchdogs;
  // Ends the process at once with exit code 0 (the exit watch).
  std::function<void()> terminate;
  // Whether a local file exists (to show "about:blank" instead of an error page).
  std::function<bool(const std::u16string& path)> fileExists;
  // Runs the work once the main loop has nothing more urgent to do.
  std::function<void(std::function<void()> work)> whenIdle;
};

class PreviewForm : public IBrowserEvents,
                    public RendererChannel,
                    public TranslationHost,
                    public SelectionAnswerHost,
                    public INavigationGuard,
                    public ContextMenuActions {
 public:
  explicit PreviewForm(PreviewFormServices services);
  ~PreviewForm() override;
  PreviewForm(const PreviewForm&) = delete;
  PreviewForm& operator=(const PreviewForm&) = delete;

  // The entry's steps, in this order.
  void StartHangWatch();
  void AttachToParent();
  void Show();
  // The start message's action runs when it was read (it is not read twice).
  void StartContent(bool startMessageRead);

  // Handler of the form's own window.
  void ServeFormWindow(const WindowMessage& message);

  void NavigateTo(const std::u16string& address);
  void DisplayHtml(std::string html);

  // IBrowserEvents
  void OnStatusMessage(const std::u16string& text) override;
  void OnFilesDropped(const std::vector<std::u16string>& paths) override;

  // RendererChannel
  bool IsBrowserInitialised() const override { return browser_ != nullptr && !closing_; }
  void SendToRenderer(const std::string& name, const UserMessageArgs& args) override;
  // TranslationHost
  std::u16string TranslationUrl() const override { return config_.TranslationURL; }
  // TranslationHost and NavigationActions: the configured browser program, else the default one.
  bool OpenInBrowser(const std::u16string& address) override;
  // SelectionAnswerHost
  const ShownContent& LastContent() const override { return shownContent_; }
  void ReportSelectedText(const std::u16string& text) override;
  // INavigationGuard
  NavigationContext NavigationState() const override;
  bool TakeOwnNavigation(NavigationKind kind, bool redirect, std::u16string_view address) override;
  void SendMailTo(const std::u16string& mailTo) override;
  void SendCallback(const std::u16string& action, const std::u16string& params) override;
  void ShowFileInExplorer(const std::u16string& path) override;
  void ShellOpenFile(const std::u16string& path) override;
  // ContextMenuActions
  void EngineCopy() override;
  void EngineViewSource() override;
  void CopyLinkToClipboard(const std::u16string& linkUrl) override;
  void SaveResourceAs(const std::u16string& sourceUrl) override;
  void TranslateText(const std::u16string& selectionText) override;

  IBrowserEngine* Browser() const { return browser_.get(); }
  ConfigRecord& Config() { return config_; }
  ClientChannel& Channel() { return channel_; }
  ParentAttachment& Attachment() { return attachment_; }

 private:
  void ExecuteAction(BrowserAction code);
  void ResetHandles();
  void Refresh();
  void SetZoom(int percent);
  void Close();
  void CreateBrowser();
  void LoadBlank();
  void SaveHtmlToTempFile();
  // The work that follows a main-frame load: the highlight after content we asked for, the page
  // script after any matching page.
  void OnLoadEnded(bool ours);
  void Highlight();
  void RunPageScript();
  PageCommands* Commands() const { return browser_ ? browser_->Commands() : nullptr; }

  void RetryBrowserCreation();

  PreviewFormServices services_;
  ConfigRecord config_;
  ClientChannel channel_;
  ParentAttachment attachment_;
  std::u16string highlightText_;
  ShownContent shownContent_;

  std::optional<int> zoomLevel_;  // asked for before the browser existed
  bool finding_ = false;          // the shown page has our highlight on it
  ContentLoader loader_;
  PrivateTempFiles tempFiles_;  // before the browser: it may be showing one when it goes
  std::unique_ptr<IBrowserEngine> browser_;
  bool closing_ = false;
  Translator translator_{*this, *this};
  SelectionAnswerHandler selectionAnswers_{*this, translator_};

  std::unique_ptr<FormTimer> browserRetry_;
};

}  // namespace lira
