/*
 * Holds back the preview's own loads until the leash exists and its script filter has settled, and
 * announces their addresses to the leash. Each load or history step is wrapped in a closure for
 * OwnLoad, which runs it at once or queues it for RunWaitingLoads.
 */
#include "preview/leashed_browser.h"

#include <utility>

#include "textutil/encoding.h"

namespace lira {
namespace {

constexpr char16_t kBlankPage[] = u"about:blank";

}  // namespace

LeashedBrowser::LeashedBrowser(std::unique_ptr<WebKitBrowserEngine> engine, INavigationGuard& guard)
    : engine_(std::move(engine)) {
  leash_ = std::make_unique<WebKitLeash>(engine_->WebView(), guard, [this] { RunWaitingLoads(); });
}

void LeashedBrowser::OwnLoad(std::function<void()> load) {
  // The leash may settle while it is being constructed, when leash_ is still null.
  if (leash_ && leash_->FilterSettled()) {
    load();
  } else {
    waitingLoads_.push_back(std::move(load));
  }
}

void LeashedBrowser::RunWaitingLoads() {
  // The queue is emptied before the first load runs, so a load queued meanwhile cannot disturb the
  // loop.
  for (auto& load : std::exchange(waitingLoads_, {})) load();
}

void LeashedBrowser::ExpectActiveUri() {
  const gchar* uri = webkit_web_view_get_uri(engine_->WebView());
  if (uri) leash_->ExpectOwnLoad(FromUtf8(uri));
}

void LeashedBrowser::ExpectHistoryItem(WebKitBackForwardListItem* item) {
  // At either end of the history there is no item, and nothing is announced.
  if (item) leash_->ExpectOwnLoad(FromUtf8(webkit_back_forward_list_item_get_uri(item)));
}

void LeashedBrowser::LoadUri(const std::u16string& uri) {
  OwnLoad([this, uri] {
    // As asked, and as the engine spells it (it may add a "/" or escapes).
    leash_->ExpectOwnLoad(uri);
    engine_->LoadUri(uri);
    ExpectActiveUri();
  });
}

void LeashedBrowser::LoadHtml(const std::u16string& html) {
  OwnLoad([this, html] {
    leash_->ExpectOwnLoad(kBlankPage);
    engine_->LoadHtml(html);
  });
}

void LeashedBrowser::GoBack() {
  // The history is read when the closure runs, so a delayed step announces the item that is next
  // by then.
  OwnLoad([this] {
    ExpectHistoryItem(webkit_back_forward_list_get_back_item(
        webkit_web_view_get_back_forward_list(engine_->WebView())));
    engine_->GoBack();
  });
}

void LeashedBrowser::GoForward() {
  OwnLoad([this] {
    ExpectHistoryItem(webkit_back_forward_list_get_forward_item(
        webkit_web_view_get_back_forward_list(engine_->WebView())));
    engine_->GoForward();
  });
}

void LeashedBrowser::Reload() {
  OwnLoad([this] {
    // A reload keeps its address, so it can be announced beforehand.
    ExpectActiveUri();
    engine_->Reload();
  });
}

std::unique_ptr<IBrowserEngine> LeashBrowser(std::unique_ptr<WebKitBrowserEngine> engine,
                                             INavigationGuard& guard) {
  return std::make_unique<LeashedBrowser>(std::move(engine), guard);
}

}  // namespace lira
