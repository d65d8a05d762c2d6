// The preview window's logic: it owns the configuration and the two action records, the hidden
// message window and the watchdogs, handles the client's messages, carries out the received
// actions, asks the content loader for content, runs the page script, and sends reports. The
// window system and the engine are reached through narrow interfaces (the GTK host provides the
// real ones).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "parentlink/webmail_config.h"
#include "platform/handled_object.h"
#include "preview/browser_factory.h"
#include "preview/context_menu_commands.h"
#include "preview/form_timer.h"
#include "preview/logic/content_loader.h"
#include "preview/logic/shown_content.h"
#include "preview/navigation_guard.h"
#include "preview/page_commands.h"
#include "preview/preview_window_system.h"
#include "preview/private_temp_files.h"
#include "preview/selection_answer.h"
#include "preview/selection_request.h"
#include "preview/translation.h"
#include "preview/watchdogs.h"

namespace lira {

inline constexpr char16_t kReportWindowClassName[] = u"TWebMailContentForm";

struct PreviewFormServices {
  IPreviewWindowSystem* windows = nullptr;
  IBrowserFactory* browsers = nullptr;
  FormTimerFactory* timers = nullptr;
  MessageDispatcher* dispatcher = nullptr;  // serves the hidden window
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
  void FormHandleCreated();
  // Reads a message document (UTF-8, consumed); true when it was read.
  bool ProcessActionXml(std::string xml, bool loadConfig, bool perform);
  void AttachToParent();
  void FormShow();
  // The start message's action runs when it was read (it is not read twice).
  void StartContent(bool startMessageRead);

  // Handlers of the form's own window and of the hidden window.
  void FormMessage(TMessage& message);
  void HiddenWindowMessage(TMessage& message);

  void AttachTo(WindowHandle window);
  void SendState(TWebMailBrowserAction code);
  void NavigateTo(const std::u16string& address);
  void DisplayHtml(std::string html);

  // IBrowserEvents
  void OnStatusMessage(const std::u16string& text) override;
  void OnFilesDropped(const std::vector<std::u16string>& paths) override;

  // RendererChannel
  bool IsBrowserInitialised() const override { return BrowserInitialised(); }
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

  WindowHandle HiddenHandle() const { return hidden_.Handle(); }
  bool BrowserInitialised() const { return browser_ != nullptr && !closing_; }
  IBrowserEngine* Browser() const { return browser_.get(); }
  TWebMailConfigItem& Config() { return config_; }
  const TWebMailFormAction& InAction() const { return inAction_; }
  const TWebMailFormAction& OutAction() const { return outAction_; }
  WindowHandle ParentWindow() const { return parentWindow_; }
  WindowHandle ReportWindow() const { return reportWindow_; }

 private:
  std::unique_ptr<FormTimer> MakeTimer(int intervalMs, void (PreviewForm::*tick)());
  void ExecuteAction(TWebMailBrowserAction code);
  void ResetHandles();
  void Refresh();
  void SetZoom(int percent);
  void FormClose();
  void CreateBrowser();
  void LoadBlank();
  void SaveHtmlToTempFile();
  void SetCrashNoticeTarget(WindowHandle window);
  // The work that follows a main-frame load: the highlight after content we asked for, the page
  // script after any matching page.
  void OnLoadEnded(bool ours);
  void Highlight();
  void RunPageScript();
  PageCommands* Commands() const { return browser_ ? browser_->Commands() : nullptr; }

  void RetryBrowserCreation();
  void ExitWatchTick();

  PreviewFormServices services_;
  THandledObject hidden_;

  TWebMailConfigItem config_;
  WindowHandle parentWindow_ = 0;
  WindowHandle reportWindow_ = 0;
  std::u16string highlightText_;
  ShownContent shownContent_;
  TWebMailFormAction inAction_;
  TWebMailFormAction outAction_;
  WindowHandle crashNoticeWindow_ = 0;

  std::optional<int> zoomLevel_;  // asked for before the browser existed
  bool finding_ = false;          // the shown page has our highlight on it
  ContentLoader loader_;
  PrivateTempFiles tempFiles_;  // before the browser: it may be showing one when it goes
  std::unique_ptr<IBrowserEngine> browser_;
  bool closing_ = false;
  Translator translator_{*this, *this};
  SelectionAnswerHandler selectionAnswers_{*this, translator_};

  std::unique_ptr<FormTimer> browserRetry_;
  std::unique_ptr<FormTimer> exitWatch_;
};

}  // namespace lira
