// Loading content: the first request after start, addresses and files, HTML strings, the
// temporary file for a refresh, the highlight after each load and the configured page script.
#include <glib.h>

#include <filesystem>

#include "preview/logic/page_script.h"
#include "preview/conductor/preview_form.h"
#include "textutil/encoding.h"

namespace lira {
namespace {

constexpr char16_t kBlankPage[] = u"about:blank";

bool IsLocalPath(const std::u16string& target) { return !target.empty() && target[0] == u'/'; }

std::u16string FileUri(const std::u16string& path) {
  gchar* uri = g_filename_to_uri(ToUtf8(path).c_str(), nullptr, nullptr);
  std::u16string result = uri ? FromUtf8(uri) : std::u16string();
  g_free(uri);
  return result;
}

bool IsFolder(const std::u16string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_directory(ToUtf8(path), error);
}

}  // namespace

void PreviewForm::StartContent(bool startMessageRead) {
  services_.windows->SetCaption(config_.Email);
  // The first request: the loader holds it until the browser may load, and a later request of
  // the client replaces it.
  if (!config_.LoginURL.empty()) {
    NavigateTo(config_.LoginURL);
  } else if (startMessageRead) {
    ExecuteAction(channel_.Received().DoAction);
  }
}

void PreviewForm::NavigateTo(const std::u16string& address) {
  std::u16string target;
  if (!address.empty()) {
    shownContent_.SetUrl(address);
    target = address;
  } else {
    target = shownContent_.Url();
  }
  if (!IsLocalPath(target)) {
    loader_.Request({ContentRequest::Kind::Address, target});
  } else if (services_.fileExists(target)) {
    loader_.Request({ContentRequest::Kind::Address, FileUri(target)});
  } else {
    LoadBlank();
  }
}

void PreviewForm::DisplayHtml(std::string html) {
  auto shared = std::make_shared<const std::string>(std::move(html));
  shownContent_.SetHtml(shared);
  if (!shared->empty()) {
    loader_.Request({ContentRequest::Kind::Html, {}, std::move(shared)});
  } else {
    LoadBlank();
  }
}

void PreviewForm::LoadBlank() { loader_.Request({ContentRequest::Kind::Address, kBlankPage}); }

void PreviewForm::SaveHtmlToTempFile() {
  if (shownContent_.Html().empty() || !IsFolder(config_.TempDirectory)) return;
  // Without a file the refresh loads an empty address.
  const std::u16string name =
      tempFiles_.Write(config_.TempDirectory, FromUtf8(shownContent_.Html()));
  if (!name.empty()) shownContent_.SetUrl(name);
}

void PreviewForm::OnLoadEnded(bool ours) {
  if (!IsBrowserInitialised()) return;
  if (ours) Highlight();
  RunPageScript();
}

void PreviewForm::Highlight() {
  if (!highlightText_.empty()) {
    browser_->Find(highlightText_);
  } else if (finding_) {
    // Only a find of ours is ended: the selection may be the page's own.
    browser_->StopFinding();
  }
  finding_ = !highlightText_.empty();
}

void PreviewForm::RunPageScript() {
  if (!config_.ExecuteScripts || config_.Script.empty()) return;
  if (ScriptMatchesAddress(config_.Script, browser_->MainFrameUri())) {
    browser_->ExecuteJavaScript(config_.Script);
  }
}

}  // namespace lira
