#include "preview/logic/content_loader.h"

#include <algorithm>
#include <utility>

namespace lira {

ContentLoader::ContentLoader(Hooks hooks) : hooks_(std::move(hooks)) {}

void ContentLoader::SetTarget(IContentTarget* target) {
  target_ = target;
  issued_.clear();
  phase_ = Phase::Idle;
  if (target_ != nullptr && pending_) ScheduleHandOver();
}

void ContentLoader::Request(ContentRequest request) {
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
  std::vector<std::u16string> addresses = Start(request);
  if (addresses.empty()) return;  // a history step with nowhere to go
  if (issued_.size() == kMaxIssued) issued_.pop_front();
  issued_.push_back(std::move(addresses));
  phase_ = Phase::AwaitingDecision;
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
  const auto found = std::find_if(issued_.begin(), issued_.end(), [&](const auto& load) {
    return std::find(load.begin(), load.end(), address) != load.end();
  });
  if (found == issued_.end()) return false;
  // The engine asks in the order the loads were given: the ones before were dropped unasked.
  const bool latest = std::next(found) == issued_.end();
  issued_.erase(issued_.begin(), std::next(found));
  if (latest && phase_ == Phase::AwaitingDecision) phase_ = Phase::AwaitingStart;
  return true;
}

void ContentLoader::OnLoadEvent(LoadEvent event) {
  switch (phase_) {
    case Phase::AwaitingDecision:
      break;  // an older load's events
    case Phase::AwaitingStart:
      if (event == LoadEvent::Started) phase_ = Phase::Loading;
      break;
    case Phase::Loading:
      if (event == LoadEvent::Finished) {
        phase_ = Phase::Idle;
        hooks_.loadEnded(true);
      }
      break;
    case Phase::Idle:
    case Phase::PageLoading:
      if (event == LoadEvent::Started) {
        phase_ = Phase::PageLoading;
      } else if (phase_ == Phase::PageLoading) {
        phase_ = Phase::Idle;
        hooks_.loadEnded(false);
      }
      break;
  }
}

}  // namespace lira
