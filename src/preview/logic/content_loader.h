// Decides what the browser loads, so that the content the client asked for last always wins.
//
// Requests replace each other: only the latest one not yet handed to the engine is kept, and it
// is handed over once the engine is ready and the main loop has handled the events pending, so a
// burst of mails becomes one load. Each load handed over is noted until the engine asks whether to
// go ahead with it, so the leash can tell our loads from the page's own; the engine asks in the
// order the loads were given, also for most loads it then drops for a newer one. A question is
// matched by the navigation's kind as well as its address: mails, addresses and history steps may
// all lead to "about:blank", and an older step taken for the latest mail would have the mail
// refused and the step shown in its place. The engine's load events are then matched to the load
// they belong to: events before the latest load's decision belong to older loads and are ignored,
// so the work that follows a load (highlight, page script) never lands on another mail's page. Each
// load is numbered and carries the rule for remote content; a mail whose remote content was blocked
// is reported once, when it has been shown, and never when a newer load replaced it first. When the
// page's web process ends, the content shown is asked for again (see PageProcessRecovery),
// without a report to the client.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "preview/logic/content_request.h"
#include "preview/logic/content_target.h"
#include "preview/logic/load_event.h"
#include "preview/logic/navigation_kind.h"
#include "preview/logic/page_process_recovery.h"
#include "preview/logic/remote_content_rule.h"

namespace lira {

class ContentLoader {
 public:
  struct Hooks {
    // Asks for HandOver() once the main loop is idle; one call covers every request until then.
    std::function<void()> scheduleHandOver;
    // A main-frame load ended (finished or failed). `ours` is true for the load of the latest
    // request, false for a load the page or the user started in place.
    std::function<void(bool ours)> loadEnded;
    // The rule for remote content of the next load.
    std::function<RemoteContentRule()> remoteContentRule;
    // The shown mail's remote content was blocked, `address` first, and the rule asks for a
    // report.
    std::function<void(const std::u16string& address)> remoteContentBlocked;
  };

  explicit ContentLoader(Hooks hooks, PageProcessRecovery recovery = PageProcessRecovery());

  // The engine to load into, once it exists and may load (nullptr: none).
  void SetTarget(IContentTarget* target);
  // The client's latest request replaces any request not yet handed over.
  void Request(ContentRequest request);
  // Hands the latest request to the engine, when there is one and the engine may load.
  void HandOver();

  // The engine asks whether to go ahead with a main-frame navigation: whether it is a load we
  // handed over. Ours are never a user's link click or form submission, nor a redirect.
  bool TakeOwnNavigation(NavigationKind kind, bool redirect, std::u16string_view address);
  void OnLoadEvent(LoadEvent event);
  // The engine kept `address` of load number `load` from the network.
  void OnRemoteContentBlocked(std::int32_t load, std::u16string address);

  // Forgets the request not yet handed over (the client stopped loading).
  void DropPending() { pending_.reset(); }

 private:
  // Where the latest load handed over stands, or whether the page loads on its own.
  enum class Phase { Idle, AwaitingDecision, AwaitingStart, Loading, PageLoading };

  static constexpr std::size_t kMaxIssued = 256;  // a bound, should the engine never ask

  void Queue(ContentRequest request);
  void ScheduleHandOver();
  std::vector<std::u16string> Start(const ContentRequest& request);
  void OnProcessEnded();
  void SetRemoteContentRule();
  void ReportBlockedOnceShown();

  Hooks hooks_;
  IContentTarget* target_ = nullptr;
  std::optional<ContentRequest> pending_;
  // What the screen shows, as a request that shows it again: the latest load handed over, or a
  // reload once the page has moved on by itself.
  std::optional<ContentRequest> onScreen_;
  PageProcessRecovery recovery_;
  bool handOverScheduled_ = false;
  // A load handed over, as the engine will ask about it: the navigation's kind and its addresses.
  struct IssuedLoad {
    NavigationKind kind = NavigationKind::Other;
    std::vector<std::u16string> addresses;
  };
  static bool IsAskedAbout(const IssuedLoad& load, NavigationKind kind,
                           std::u16string_view address);

  // Each load handed over that the engine has not asked about yet.
  std::deque<IssuedLoad> issued_;
  Phase phase_ = Phase::Idle;

  // The latest load handed over: its number, its rule, whether it has been shown, and the first
  // remote address it was refused.
  std::int32_t load_ = 0;
  RemoteContentRule rule_ = RemoteContentRule::Load;
  bool engineBlocks_ = false;  // the rule the engine holds: a new one loads everything
  bool loadShown_ = false;
  std::optional<std::u16string> blocked_;
  bool blockedReported_ = false;
};

}  // namespace lira
