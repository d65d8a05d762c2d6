// Stand-ins for the window system, the browser, the form's timers and the watch threads, so that
// the preview window's decisions run without a display.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "preview/conductor/form_timer.h"
#include "preview/conductor/preview_window_system.h"
#include "preview/conductor/watchdogs.h"
#include "preview/logic/browser_factory.h"

namespace lira {

struct PostedMessage {
  WindowHandle window;
  std::uint32_t msg;
  std::uint32_t wParam;
  std::uint32_t lParam;
};

class FakeWindowSystem : public IPreviewWindowSystem {
 public:
  WindowHandle FormHandle() const override { return form; }
  void SetParentWindow(WindowHandle parent) override { parents.push_back(parent); }
  void ShowForm() override { shown = true; }
  void SetCaption(const std::u16string& text) override { caption = text; }
  void QuitLoop() override { quit = true; }
  bool IsWindow(WindowHandle window) const override { return existing.contains(window); }
  std::u16string WindowClassName(WindowHandle window) const override;
  bool PostMessage(WindowHandle window, std::uint32_t msg, std::uint32_t wParam,
                   std::uint32_t lParam) override;

  // A window of the client that exists and has the class name `className`.
  void AddWindow(WindowHandle window, std::u16string className = u"TWebMailContentForm");
  void RemoveWindow(WindowHandle window) { existing.erase(window); }
  std::vector<PostedMessage> PostedTo(WindowHandle window) const;

  WindowHandle form = 0x7E000001;
  std::set<WindowHandle> existing;
  std::map<WindowHandle, std::u16string> classNames;
  std::vector<PostedMessage> posted;
  std::vector<WindowHandle> parents;
  std::u16string caption;
  bool shown = false;
  bool quit = false;
};

// Records every operation as one line: its name and, where it has one, its argument in UTF-8.
class FakeBrowserEngine : public IBrowserEngine {
 public:
  FakeBrowserEngine(std::vector<std::string>& calls, INavigationGuard& guard,
                    IBrowserEvents& events)
      : calls_(calls), guard_(guard), events_(events) {}

  std::vector<std::u16string> LoadHtml(const std::string& html) override;
  std::vector<std::u16string> LoadUri(const std::u16string& uri) override;
  std::vector<std::u16string> GoBack() override;
  std::vector<std::u16string> GoForward() override;
  std::vector<std::u16string> Reload() override;
  void SetRemoteContentBlocked(bool blocked, std::int32_t load) override;
  void StopLoad() override { calls_.push_back("StopLoad"); }
  void SetZoomLevel(double level) override;
  void Find(const std::u16string& text) override;
  void StopFinding() override { calls_.push_back("StopFinding"); }
  void ExecuteJavaScript(const std::u16string& script) override;
  std::u16string MainFrameUri() const override { return mainFrameUri; }
  // Records the name and argument 0 (a selection request's purpose).
  void SendProcessMessage(const std::string& name, const UserMessageArgs& args) override;

  // The engine asks about the last load it was given, starts it and finishes it at `uri`.
  void CompleteLoad(const std::u16string& uri);
  // The page loads `uri` in place, on its own.
  void PageLoad(const std::u16string& uri);

  bool canGoBack = false;
  bool canGoForward = false;
  std::u16string mainFrameUri = u"about:blank";

 private:
  std::vector<std::u16string> Note(std::string call, std::u16string address,
                                   NavigationKind kind = NavigationKind::Other);
  std::vector<std::string>& calls_;
  INavigationGuard& guard_;
  IBrowserEvents& events_;
  std::u16string lastAddress_;
  NavigationKind lastKind_ = NavigationKind::Other;  // how the engine asks about the last load
};

// Its browsers are ready at once, before their creation returns, unless asked to wait.
class FakeBrowserFactory : public IBrowserFactory {
 public:
  std::unique_ptr<IBrowserEngine> CreateBrowser(BrowserSetup setup) override;

  // The browser tells it is ready only on MakeReady(), not while it is created.
  void MakeReady() { events->OnReady(); }

  bool failCreation = false;
  bool readyLater = false;
  int attempts = 0;
  bool pageScriptsAsked = true;
  IBrowserEvents* events = nullptr;
  FakeBrowserEngine* browser = nullptr;  // the last one created, owned by the form
  std::vector<std::string> calls;        // of every browser created
};

// Timers on a clock that only the test moves, and the main loop's idle work.
class FakeTimerFactory : public IFormTimerFactory {
 public:
  std::unique_ptr<IFormTimer> Create(int intervalMs, std::function<void()> onTimer) override;

  void RunWhenIdle(std::function<void()> work) { idle_.push_back(std::move(work)); }
  // Runs the idle work, as the main loop does before time passes.
  void RunIdle();
  // Moves the clock on by `ms`, firing each timer whenever it falls due, in time order, with the
  // idle work before and after each.
  void Advance(int ms);

 private:
  class Timer;
  friend class Timer;

  long now_ = 0;
  std::vector<Timer*> timers_;
  std::vector<std::function<void()>> idle_;
};

struct WatchLog {
  int mainLoopWatches = 0;
  std::vector<WindowHandle> parents;
  bool stopped = false;
};

class FakeWatchdogs : public IWatchdogs {
 public:
  explicit FakeWatchdogs(WatchLog& log) : log_(log) {}
  void WatchMainLoop() override { ++log_.mainLoopWatches; }
  void WatchParent(WindowHandle parent) override { log_.parents.push_back(parent); }
  void Stop() override { log_.stopped = true; }

 private:
  WatchLog& log_;
};

}  // namespace lira
