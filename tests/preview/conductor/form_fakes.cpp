/*
 * Replaces the window system, the browser engine and the timers, so that the form can be tested
 * without a display or real waiting. Engine calls become lines of text in a list that the factory
 * passes to its engine and the tests compare. Loads do not finish by themselves: a test ends them
 * with CompleteLoad or PageLoad, which send the events a browser would. Time stands still until
 * Advance moves it, firing due timers in order and running idle work after each.
 */
#include "form_fakes.h"

#include <algorithm>
#include <sstream>

#include "textutil/encoding.h"

namespace lira {

// An unknown window and a window without a recorded class both give an empty name.
std::u16string FakeWindowSystem::WindowClassName(WindowHandle window) const {
  if (!IsWindow(window)) return u"";
  const auto found = classNames.find(window);
  return found == classNames.end() ? u"" : found->second;
}

bool FakeWindowSystem::PostMessage(WindowHandle window, std::uint32_t msg, std::uint32_t wParam,
                                   std::uint32_t lParam) {
  // Recorded before the window is checked, so tests also see posts that fail. The form's own
  // window is accepted even if IsWindow does not know it.
  posted.push_back({window, msg, wParam, lParam});
  return IsWindow(window) || window == form;
}

void FakeWindowSystem::AddWindow(WindowHandle window, std::u16string className) {
  existing.insert(window);
  classNames[window] = std::move(className);
}

std::vector<PostedMessage> FakeWindowSystem::PostedTo(WindowHandle window) const {
  std::vector<PostedMessage> result;
  std::ranges::copy_if(posted, std::back_inserter(result),
                       [window](const PostedMessage& m) { return m.window == window; });
  return result;
}

// Writes the call down and keeps its address and kind for a later CompleteLoad. The address is
// copied into lastAddress_ before it is moved into the result, which lists the one address this
// navigation goes to.
std::vector<std::u16string> FakeBrowserEngine::Note(std::string call, std::u16string address,
                                                    NavigationKind kind) {
  calls_.push_back(std::move(call));
  lastAddress_ = address;
  lastKind_ = kind;
  return {std::move(address)};
}

std::vector<std::u16string> FakeBrowserEngine::LoadHtml(const std::string& html) {
  return Note("LoadHtml " + html, u"about:blank");
}

std::vector<std::u16string> FakeBrowserEngine::LoadUri(const std::u16string& uri) {
  return Note("LoadUri " + ToUtf8(uri), uri);
}

std::vector<std::u16string> FakeBrowserEngine::GoBack() {
  if (!canGoBack) return {};
  return Note("GoBack", u"https://history.example/back", NavigationKind::BackForward);
}

std::vector<std::u16string> FakeBrowserEngine::GoForward() {
  if (!canGoForward) return {};
  return Note("GoForward", u"https://history.example/forward", NavigationKind::BackForward);
}

std::vector<std::u16string> FakeBrowserEngine::Reload() {
  // Reloads whatever PageLoad showed last, since only a finished load changes mainFrameUri here.
  return Note("Reload", mainFrameUri, NavigationKind::Reload);
}

void FakeBrowserEngine::SetRemoteContentBlocked(bool blocked, std::int32_t load) {
  calls_.push_back("RemoteContent " + std::to_string(blocked ? 1 : 0) + " " + std::to_string(load));
}

void FakeBrowserEngine::SetZoomLevel(double level) {
  std::ostringstream line;
  // A stream prints 3.0 as "3", where std::to_string would give "3.000000".
  line << "SetZoomLevel " << level;
  calls_.push_back(line.str());
}

void FakeBrowserEngine::Find(const std::u16string& text) {
  calls_.push_back("Find " + ToUtf8(text));
}

void FakeBrowserEngine::ExecuteJavaScript(const std::u16string& script) {
  calls_.push_back("ExecuteJavaScript " + ToUtf8(script));
}

void FakeBrowserEngine::SendProcessMessage(const std::string& name, const UserMessageArgs& args) {
  calls_.push_back("SendProcessMessage " + name + " " + std::to_string(IntAt(args, 0)));
}

void FakeBrowserEngine::CompleteLoad(const std::u16string& uri) {
  // The guard hears of the navigation before the load events go out, with the kind and address of
  // the last recorded call. PageLoad alone skips this step, as for a page the form did not
  // request.
  guard_.TakeOwnNavigation(lastKind_, false, lastAddress_);
  PageLoad(uri);
}

void FakeBrowserEngine::PageLoad(const std::u16string& uri) {
  events_.OnLoadEvent(LoadEvent::Started);
  // Changes between the two events, so a listener still finds the old address at Started and the
  // new one at Finished.
  mainFrameUri = uri;
  events_.OnLoadEvent(LoadEvent::Finished);
}

std::unique_ptr<IBrowserEngine> FakeBrowserFactory::CreateBrowser(BrowserSetup setup) {
  ++attempts;
  if (failCreation) return nullptr;
  pageScriptsAsked = setup.pageScripts;
  events = &setup.events;
  auto created = std::make_unique<FakeBrowserEngine>(calls, setup.guard, setup.events);
  browser = created.get();
  // The pointers above are set first because OnReady runs inside this call, before the caller owns
  // the engine.
  if (!readyLater) setup.events.OnReady();
  return created;
}

// Enters itself in the factory's list and leaves it on destruction, so the factory must outlive
// its timers.
class FakeTimerFactory::Timer : public IFormTimer {
 public:
  Timer(FakeTimerFactory& factory, int interval, std::function<void()> onTimer)
      : factory_(factory), interval_(interval), onTimer_(std::move(onTimer)) {
    factory_.timers_.push_back(this);
  }
  ~Timer() override { std::erase(factory_.timers_, this); }

  void Start() override {
    enabled_ = true;
    due_ = factory_.now_ + interval_;
  }
  void Stop() override { enabled_ = false; }
  bool Enabled() const { return enabled_; }

  long Due() const { return due_; }
  void Fire() {
    // Moved on before the callback, so that a Start inside it sets the final due time. Otherwise
    // the timer repeats: with interval 100, started at 0, it is due at 100, then 200.
    due_ += interval_;
    onTimer_();
  }

 private:
  FakeTimerFactory& factory_;
  int interval_;
  std::function<void()> onTimer_;
  bool enabled_ = false;
  long due_ = 0;
};

std::unique_ptr<IFormTimer> FakeTimerFactory::Create(int intervalMs,
                                                     std::function<void()> onTimer) {
  return std::make_unique<Timer>(*this, intervalMs, std::move(onTimer));
}

void FakeTimerFactory::RunIdle() {
  while (!idle_.empty()) {
    // Taken out of the queue before it runs, because the work may queue more, which this same loop
    // then runs.
    const std::function<void()> work = std::move(idle_.front());
    idle_.erase(idle_.begin());
    work();
  }
}

void FakeTimerFactory::Advance(int ms) {
  RunIdle();
  const long until = now_ + ms;
  for (;;) {
    Timer* next = nullptr;
    // Searched afresh each round, since a callback may start, stop, create or destroy timers. With
    // intervals 100 and 250, both started at 0, Advance(250) fires at 100, 200 and 250; on a tie
    // the timer created first goes first.
    for (Timer* timer : timers_) {
      if (timer->Enabled() && timer->Due() <= until && (!next || timer->Due() < next->Due())) {
        next = timer;
      }
    }
    if (!next) break;
    // The clock stands at the due time during the callback, so a timer started there counts from
    // that moment and not from the end of the span.
    now_ = next->Due();
    next->Fire();
    RunIdle();
  }
  now_ = until;
}

}  // namespace lira
