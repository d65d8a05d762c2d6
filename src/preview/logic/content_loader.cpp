#include "preview/logic/content_loader.h"

#include <algorithm>
#include <utility>

namespace lira {

namespace {

// History steps are shown again by reloading where they led.
ContentRequest AgainOf(const ContentRequest& request) {
  using Kind = ContentRequest::Kind;
  const bool step = request.kind == Kind::Back || request.kind == Kind::Forward;
  return step ? ContentRequest{Kind::Reload, {}} : request;
}

// How the engine asks about the load that starts `request`.
NavigationKind AskedAs(ContentRequest::Kind request) {
  using Kind = ContentRequest::Kind;
  if (request == Kind::Back || request == Kind::Forward) return NavigationKind::BackForward;
  return request == Kind::Reload ? NavigationKind::Reload : NavigationKind::Other;
}

}  // namespace

ContentLoader::ContentLoader(Hooks hooks, PageProcessRecovery recovery)
    : hooks_(std::move(hooks)), recovery_(std::move(recovery)) {}

void ContentLoader::SetTarget(IContentTarget* target) {
  target_ = target;
  issued_.clear();
  phase_ = Phase::Idle;
  if (target_ != nullptr && pending_) ScheduleHandOver();
}

void ContentLoader::Request(ContentRequest request) {
  recovery_.NewContent();
  Queue(std::move(request));
}

void ContentLoader::Queue(ContentRequest request) {
  pending_ = std::move(request);
  if (target_ != nullptr) ScheduleHandOver();
}

void ContentLoader::ScheduleHandOver() {
  if (handOverScheduled_) return;
  handOverScheduled_ = true;
  hooks_.scheduleHandOver();
}

void ContentLoader::HandOver() {
  handOverScheduled_ = false;
  if (target_ == nullptr || !pending_) return;
  const ContentRequest request = *std::exchange(pending_, std::nullopt);
  SetRemoteContentRule();
  std::vector<std::u16string> addresses = Start(request);
  if (addresses.empty()) return;  // a history step with nowhere to go
  onScreen_ = AgainOf(request);
  if (issued_.size() == kMaxIssued) issued_.pop_front();
  issued_.push_back({AskedAs(request.kind), std::move(addresses)});
  phase_ = Phase::AwaitingDecision;
}

void ContentLoader::SetRemoteContentRule() {
  ++load_;
  rule_ = hooks_.remoteContentRule ? hooks_.remoteContentRule() : RemoteContentRule::Load;
  loadShown_ = false;
  blocked_.reset();
  blockedReported_ = false;
  const bool block = rule_ != RemoteContentRule::Load;
  // A client that never blocks sends the engine nothing new.
  if (block || engineBlocks_) target_->SetRemoteContentBlocked(block, load_);
  engineBlocks_ = block;
}

void ContentLoader::OnRemoteContentBlocked(std::int32_t load, std::u16string address) {
  if (load != load_ || blocked_) return;
  blocked_ = std::move(address);
  ReportBlockedOnceShown();
}

void ContentLoader::ReportBlockedOnceShown() {
  if (!loadShown_ || !blocked_ || blockedReported_ || rule_ != RemoteContentRule::BlockAndReport) {
    return;
  }
  blockedReported_ = true;
  if (hooks_.remoteContentBlocked) hooks_.remoteContentBlocked(*blocked_);
}

std::vector<std::u16string> ContentLoader::Start(const ContentRequest& request) {
  switch (request.kind) {
    case ContentRequest::Kind::Html:
      return request.html ? target_->LoadHtml(*request.html) : std::vector<std::u16string>{};
    case ContentRequest::Kind::Address:
      return target_->LoadUri(request.text);
    case ContentRequest::Kind::Back:
      return target_->GoBack();
    case ContentRequest::Kind::Forward:
      return target_->GoForward();
    case ContentRequest::Kind::Reload:
      return target_->Reload();
  }
  return {};
}

bool ContentLoader::TakeOwnNavigation(NavigationKind kind, bool redirect,
                                      std::u16string_view address) {
  if (redirect || kind == NavigationKind::LinkClicked || kind == NavigationKind::FormSubmitted) {
    return false;
  }
  const auto found = std::find_if(issued_.begin(), issued_.end(), [&](const IssuedLoad& load) {
    return IsAskedAbout(load, kind, address);
  });
  if (found == issued_.end()) return false;
  // The engine asks in the order the loads were given: the ones before were dropped unasked.
  const bool latest = std::next(found) == issued_.end();
  issued_.erase(issued_.begin(), std::next(found));
  if (latest && phase_ == Phase::AwaitingDecision) phase_ = Phase::AwaitingStart;
  return true;
}

bool ContentLoader::IsAskedAbout(const IssuedLoad& load, NavigationKind kind,
                                 std::u16string_view address) {
  // A step is asked about under the address of the entry the engine goes to, which need not be
  // the one its list named when the step was taken.
  if (load.kind == NavigationKind::BackForward) return kind == NavigationKind::BackForward;
  // A page reached by a form is reloaded by sending the form again.
  const bool reload =
      load.kind == NavigationKind::Reload && kind == NavigationKind::FormResubmitted;
  return (kind == load.kind || reload) &&
         std::find(load.addresses.begin(), load.addresses.end(), address) != load.addresses.end();
}

void ContentLoader::OnLoadEvent(LoadEvent event) {
  if (event == LoadEvent::ProcessEnded) {
    OnProcessEnded();
    return;
  }
  switch (phase_) {
    case Phase::AwaitingDecision:
      break;  // an older load's events
    case Phase::AwaitingStart:
      if (event == LoadEvent::Started) phase_ = Phase::Loading;
      break;
    case Phase::Loading:
      if (event == LoadEvent::Finished) {
        phase_ = Phase::Idle;
        loadShown_ = true;
        hooks_.loadEnded(true);
        ReportBlockedOnceShown();
      }
      break;
    case Phase::Idle:
    case Phase::PageLoading:
      if (event == LoadEvent::Started) {
        phase_ = Phase::PageLoading;
        if (onScreen_) onScreen_ = ContentRequest{ContentRequest::Kind::Reload, {}};
      } else if (phase_ == Phase::PageLoading) {
        phase_ = Phase::Idle;
        hooks_.loadEnded(false);
      }
      break;
  }
}

void ContentLoader::OnProcessEnded() {
  // The loads handed to the dead process will never be asked about or end.
  issued_.clear();
  phase_ = Phase::Idle;
  // A request still to come shows anyway; before the first load nothing was lost.
  if (pending_ || !onScreen_) return;
  if (recovery_.OnProcessEnded() == PageProcessRecovery::Step::ShowAgain) {
    Queue(*onScreen_);
  } else {
    Queue({ContentRequest::Kind::Html,
           {},
           std::make_shared<const std::string>(ProcessEndedNotice())});
  }
}

}  // namespace lira
