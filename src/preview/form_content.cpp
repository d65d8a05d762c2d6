// Loading content: the first load after start, addresses and files, HTML strings, the
// temporary file for a refresh, the highlight after each load and the configured page script.
#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <filesystem>

#include "preview/page_script.h"
#include "preview/web_mail_form.h"
#include "textutil/encoding.h"
#include "textutil/text_files.h"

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

// The temporary copy of a mail may hold private mail: only the user may read it.
bool CreatePrivateFile(const std::u16string& name) {
  // O_EXCL fails if the name exists, even as a symbolic link, so no foreign file is opened. Giving
  // the mode at creation leaves no moment in which others could read it.
  const int fd = open(ToUtf8(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  close(fd);
  return true;
}

bool IsFolder(const std::u16string& path) {
  std::error_code error;
  // With an error code, a path that cannot be examined counts as no folder instead of throwing.
  return !path.empty() && std::filesystem::is_directory(ToUtf8(path), error);
}

}  // namespace

void TWebMailForm::StartContent(const std::u16string& startXml) {
  services_.windows->SetCaption(FConfig.Email);
  FScriptExecuted = false;
  if (startXml.empty() && FConfig.LoginURL.empty()) return;
  FStartXml = startXml;
  // The browser may not exist yet, so the loading is left to NavigateOnStartTick, which looks
  // again at each tick.
  tmrNavigateOnStart->Start();
}

void TWebMailForm::NavigateOnStartTick() {
  if (!BrowserInitialised()) return;
  // Stopped before loading, so the start content is loaded once. A LoginURL wins over the start
  // XML, which is then discarded.
  tmrNavigateOnStart->Stop();
  if (!FConfig.LoginURL.empty()) {
    NavigateTo(FConfig.LoginURL);
  } else if (!FStartXml.empty()) {
    ProcessActionXml(FStartXml, false, true);
  }
  FStartXml.clear();
}

// An empty address means the last one again; a new one is recorded even if there is no browser to
// load it. A local path becomes a file URI if the file exists and a blank page if not; anything
// else goes to the browser unchanged.
void TWebMailForm::NavigateTo(const std::u16string& address) {
  std::u16string target;
  if (!address.empty()) {
    FLastContent.SetUrl(address);
    target = address;
  } else {
    target = FLastContent.Url();
  }
  FScriptExecuted = false;
  if (BrowserInitialised()) {
    if (!IsLocalPath(target)) {
      browser_->LoadUri(target);
    } else if (services_.fileExists(target)) {
      browser_->LoadUri(FileUri(target));
    } else {
      LoadBlank();
    }
  }
  tmeHighlightText->Start();
}

void TWebMailForm::DisplayHtml(const std::u16string& html) {
  FLastContent.SetHtml(html);
  if (!html.empty()) {
    if (BrowserInitialised()) browser_->LoadHtml(html);
    FScriptExecuted = false;
  } else {
    LoadBlank();
  }
  tmeHighlightText->Start();
}

void TWebMailForm::LoadBlank() {
  if (BrowserInitialised()) browser_->LoadUri(kBlankPage);
}

void TWebMailForm::SaveHtmlToTempFile() {
  if (FLastContent.Html().empty() || !IsFolder(FConfig.TempDirectory)) return;
  try {
    const std::u16string name = UniqueFileName(FConfig.TempDirectory, u".html");
    // The file gets its narrow rights before any mail text is written. The recorded address
    // changes only after a successful write, so a failure leaves the old one in place.
    if (!CreatePrivateFile(name)) return;
    if (SaveTextFile(name, FLastContent.Html(), TextEncoding::Unspecified)) {
      FLastContent.SetUrl(name);
    }
  } catch (const std::exception&) {
    // No file: the refresh then loads an empty address.
  }
}

void TWebMailForm::HighlightTick() {
  // One run for each start of the timer. With no text to highlight, the previous search is ended
  // so that its marks do not stay.
  tmeHighlightText->Stop();
  if (!BrowserInitialised()) return;
  if (!FHighlightText.empty()) {
    browser_->Find(FHighlightText);
  } else {
    browser_->StopFinding();
  }
}

void TWebMailForm::OnMainFrameLoadEnd() {
  // A zoom still waiting for its timer is applied now.
  if (tmrSetZoom->Enabled()) SetZoomTick();
  if (!FConfig.ExecuteScripts || FConfig.Script.empty()) return;
  if (!ScriptMatchesAddress(FConfig.Script, browser_->MainFrameUri())) return;
  // Cleared before the timer starts, because RunScriptTick does nothing while the flag is set.
  FScriptExecuted = false;
  tmeRunScript->Start();
}

void TWebMailForm::RunScriptTick() {
  tmeRunScript->Stop();
  if (FScriptExecuted) return;
  if (!FConfig.Script.empty() && BrowserInitialised()) browser_->ExecuteJavaScript(FConfig.Script);
  // Set even if there was no browser to run the script, so a further tick does nothing until a
  // load clears it.
  FScriptExecuted = true;
}

}  // namespace lira
