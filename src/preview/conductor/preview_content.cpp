/*
 * Turns requests for content into loader requests and does the work that follows a load. shown_
 * remembers the last address or HTML, while loader_ gets the browser as its target once both
 * SetBrowser() and Ready() have been called, in either order. When a load ends, OnLoadEnded()
 * applies the highlight and then the page script. The browser is a borrowed pointer, so
 * SetBrowser(nullptr) must come before it is destroyed.
 */
#include "preview/conductor/preview_content.h"

#include <glib.h>

#include <filesystem>

#include "preview/logic/page_script.h"
#include "preview/logic/remote_content_messages.h"
#include "preview/logic/remote_content_rule.h"
#include "preview/logic/zoom_level.h"
#include "textutil/encoding.h"

namespace lira {
namespace {

bool IsLocalPath(const std::u16string& target) { return !target.empty() && target[0] == u'/'; }

// Escapes what a URI can't hold, so "a b.html" ends as "a%20b.html". Gives an empty string when
// GLib can't convert the path, such as a relative one.
std::u16string FileUri(const std::u16string& path) {
  gchar* uri = g_filename_to_uri(ToUtf8(path).c_str(), nullptr, nullptr);
  std::u16string result = uri ? FromUtf8(uri) : std::u16string();
  g_free(uri);
  return result;
}

bool IsFolder(const std::u16string& path) {
  // With the error argument a failed query counts as no folder instead of throwing.
  std::error_code error;
  return !path.empty() && std::filesystem::is_directory(ToUtf8(path), error);
}

}  // namespace

PreviewContent::PreviewContent(const ConfigRecord& config, ClientChannel& channel, Hooks hooks)
    : config_(config),
      channel_(channel),
      hooks_(std::move(hooks)),
      loader_({.scheduleHandOver = [this] { hooks_.whenIdle([this] { loader_.HandOver(); }); },
               .loadEnded = [this](bool ours) { OnLoadEnded(ours); },
               .remoteContentRule =
                   [this] { return RemoteContentRuleFor(config_.RemoteContent, config_.ViewMode); },
               .remoteContentBlocked =
                   [this](const std::u16string& address) {
                     channel_.ReportRemoteContentBlocked(address);
                   }}) {}

PreviewContent::~PreviewContent() { loader_.SetTarget(nullptr); }

void PreviewContent::SetBrowser(IBrowserEngine* browser) {
  browser_ = browser;
  if (browser_ == nullptr) {
    // A browser set later must report ready itself before it is loaded into.
    ready_ = false;
    loader_.SetTarget(nullptr);
    return;
  }
  if (zoomLevel_) browser_->SetZoomLevel(*zoomLevel_);
  // Ready() may have come before the pointer was known; the target is then set here.
  if (ready_) loader_.SetTarget(browser_);
}

void PreviewContent::Ready() {
  ready_ = true;
  if (browser_ != nullptr) loader_.SetTarget(browser_);
}

void PreviewContent::OnProcessMessage(const std::string& name, const UserMessageArgs& args) {
  if (name == kMsgRemoteContentBlocked) {
    loader_.OnRemoteContentBlocked(IntAt(args, 0), StringAt(args, 1));
  }
}

void PreviewContent::NavigateTo(const std::u16string& address) {
  std::u16string target;
  if (!address.empty()) {
    // Remembered before the file check, so a missing file shows a blank page now but is tried
    // again by a later call with an empty address.
    shown_.SetUrl(address);
    target = address;
  } else {
    target = shown_.Url();
  }
  if (!IsLocalPath(target)) {
    loader_.Request({ContentRequest::Kind::Address, target});
  } else if (hooks_.fileExists(target)) {
    loader_.Request({ContentRequest::Kind::Address, FileUri(target)});
  } else {
    LoadBlank();
  }
}

void PreviewContent::DisplayHtml(std::string html) {
  // shown_ and the request share one buffer, so a large mail isn't copied for the load.
  auto shared = std::make_shared<const std::string>(std::move(html));
  shown_.SetHtml(shared);
  if (!shared->empty()) {
    loader_.Request({ContentRequest::Kind::Html, {}, std::move(shared)});
  } else {
    LoadBlank();
  }
}

void PreviewContent::Home() { loader_.Request({ContentRequest::Kind::Address, config_.LoginURL}); }

void PreviewContent::Back() { loader_.Request({ContentRequest::Kind::Back, {}}); }

void PreviewContent::Forward() { loader_.Request({ContentRequest::Kind::Forward, {}}); }

void PreviewContent::Reload() { loader_.Request({ContentRequest::Kind::Reload, {}}); }

void PreviewContent::Stop() {
  loader_.DropPending();
  if (browser_ != nullptr) browser_->StopLoad();
}

void PreviewContent::Refresh() {
  if (!shown_.Html().empty()) {
    // The save must come first: it points shown_ at the new file, whose path NavigateTo() then
    // turns into a file URI.
    SaveHtmlToTempFile();
    NavigateTo(shown_.Url());
  } else {
    Reload();
  }
}

void PreviewContent::SetZoom(int percent) {
  zoomLevel_ = ZoomPercentToLevel(percent);
  if (browser_ != nullptr) browser_->SetZoomLevel(*zoomLevel_);
}

NavigationContext PreviewContent::NavigationState() const {
  NavigationContext context{.viewMode = config_.ViewMode, .lastContentUrl = shown_.Url()};
  if (hooks_.fileExists) {
    // The hook is captured by copy, so the check doesn't reach back into this object.
    context.fileExists = [exists = hooks_.fileExists](std::u16string_view path) {
      return exists(std::u16string(path));
    };
  }
  return context;
}

bool PreviewContent::TakeOwnNavigation(NavigationKind kind, bool redirect,
                                       std::u16string_view address) {
  return loader_.TakeOwnNavigation(kind, redirect, address);
}

void PreviewContent::LoadBlank() {
  loader_.Request({ContentRequest::Kind::Address, std::u16string(kBlankPage)});
}

void PreviewContent::SaveHtmlToTempFile() {
  if (shown_.Html().empty() || !IsFolder(config_.TempDirectory)) return;
  // Without a file the refresh loads an empty address.
  const std::u16string name = tempFiles_.Write(config_.TempDirectory, FromUtf8(shown_.Html()));
  // After a failed write the earlier Url stays.
  if (!name.empty()) shown_.SetUrl(name);
}

void PreviewContent::OnLoadEnded(bool ours) {
  // A load can end after the browser was taken away, and the two steps below use browser_
  // unchecked.
  if (browser_ == nullptr) return;
  if (ours) Highlight();
  RunPageScript();
}

// With "abc" set, a load of ours starts a find and sets finding_. If the text is then emptied, the
// next such load stops the find and clears finding_, and the one after does neither.
void PreviewContent::Highlight() {
  if (!highlightText_.empty()) {
    browser_->Find(highlightText_);
  } else if (finding_) {
    // Only a find of ours is ended: the selection may be the page's own.
    browser_->StopFinding();
  }
  finding_ = !highlightText_.empty();
}

void PreviewContent::RunPageScript() {
  if (!config_.ExecuteScripts || config_.Script.empty()) return;
  // Matched against the address the browser is really at, which redirects or clicks may have moved
  // away from shown_.Url().
  if (ScriptMatchesAddress(config_.Script, browser_->MainFrameUri())) {
    browser_->ExecuteJavaScript(config_.Script);
  }
}

}  // namespace lira
