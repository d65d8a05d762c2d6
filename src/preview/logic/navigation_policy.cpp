/*
 * DecideNavigation reduces an engine navigation to a NavigationRequest, and DecideBeforeBrowse
 * turns that into one NavigationOutcome holding the cancel flag, the outside effect and a possible
 * callback. New windows go through DecidePopup instead, and frame documents through
 * RefuseFrameDocument, which reuses the same decision but keeps only its cancel flag. No state is
 * held between calls. Only PerformOutcome acts outside, and it expects an outcome that has already
 * been decided.
 */
#include "preview/logic/navigation_policy.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "platform/files/blocked_extensions.h"
#include "preview/logic/address_parts.h"
#include "preview/logic/web_address.h"
#include "textutil/str_helpers.h"
#include "textutil/text_files.h"

namespace lira {
namespace {

constexpr std::u16string_view kMailToScheme = u"mailto:";

bool IsShownContent(const NavigationRequest& request, std::u16string_view lastContentUrl) {
  // Tested before the comparison, so the preview's own load passes whatever its address is, even
  // one on which SameFileUrl would throw.
  if (request.ownLoad) return true;
  try {
    return SameFileUrl(request.address, lastContentUrl);
  } catch (const std::exception&) {
    return false;  // undecodable escapes: other content
  }
}

// A callback makes the client act for the user. In preview mode the mail is hostile: only the
// user's click, or a load the client itself asked for, reports one; its frames, refreshes and
// redirects do not. Elsewhere the page is the client's own web-mail site, whose script reports
// through callbacks too.
bool MayCallBack(const NavigationRequest& request, PreviewMode mode) {
  return mode != PreviewMode::vmPreview || request.mainFrame || request.ownLoad;
}

// A main-frame link that leaves the shown content in preview mode. Sets the effect; true when
// the link is done with, false when a content-host callback may still follow.
bool DecideLeavingLink(std::u16string_view address, const NavigationContext& context,
                       NavigationOutcome& outcome) {
  const std::u16string scheme = TextBefore(address, u":", true, true) + u":";
  if (scheme == u"explorer:" || scheme == u"openfile:") {
    const std::u16string rest = TextAfter(address, u":", true, true);
    outcome.target = LocalLinkTarget(rest, context.lastContentUrl, context.fileExists);
    // When no file is found the effect stays Nothing, yet the function still returns true: the
    // link is cancelled, nothing opens, and the address is not tried as a callback.
    if (!outcome.target.empty()) {
      outcome.effect =
          scheme == u"explorer:" ? LinkEffect::ShowInFileManager : LinkEffect::OpenFile;
    }
    return true;
  }
  if (SameTextAscii(scheme, kMailToScheme)) {
    outcome.effect = LinkEffect::MailTo;
    // Drops the seven characters of "mailto:" and keeps at most 260 code units of the rest. The
    // min keeps the start within the text, since substr throws when it lies beyond the end.
    outcome.target =
        address.substr(std::min(kMailToScheme.size(), address.size()), kMailToMaxLength);
    return true;
  }
  if (IsWebAddress(address)) {
    outcome.effect = LinkEffect::OpenInBrowser;
    outcome.target = address;
  }
  // A web address also reaches this line with its browser effect already set. A blocked extension
  // ends the decision there; otherwise false lets the caller look for a callback as well, which
  // PerformOutcome then sends only if no browser started.
  return IsBlockedExtension(FileExtension(address));
}

}  // namespace

bool CountsAsMainFrame(NavigationKind kind, bool redirect) {
  return !redirect &&
         (kind == NavigationKind::LinkClicked || kind == NavigationKind::FormSubmitted);
}

NavigationOutcome DecideBeforeBrowse(const NavigationRequest& request,
                                     const NavigationContext& context) {
  NavigationOutcome outcome;
  if (context.viewMode == PreviewMode::vmPreview &&
      !IsShownContent(request, context.lastContentUrl)) {
    // Applies to each frame, while the effects below need mainFrame: a sub-frame leaving the shown
    // content is stopped and opens nothing. Outside preview mode this block is skipped, so only a
    // callback address can cancel.
    outcome.cancel = true;
    if (request.mainFrame && DecideLeavingLink(request.address, context, outcome)) return outcome;
  }
  // Reached in each mode and for the shown content too. A callback address is a message and not a
  // page to load, so it is cancelled even when MayCallBack withholds the report.
  if (std::optional<PageCallback> callback = ParsePageCallback(request.address)) {
    outcome.cancel = true;
    if (MayCallBack(request, context.viewMode)) outcome.callback = std::move(callback);
  }
  return outcome;
}

NavigationOutcome DecidePopup(std::u16string_view target, bool mainFrame) {
  NavigationOutcome outcome;
  outcome.cancel = true;
  if (mainFrame && IsWebAddress(target)) {
    outcome.effect = LinkEffect::OpenInBrowser;
    outcome.target = target;
  }
  return outcome;
}

void PerformOutcome(const NavigationOutcome& outcome, INavigationActions& actions) {
  switch (outcome.effect) {
    case LinkEffect::Nothing:
      break;
    case LinkEffect::OpenInBrowser:
      // Returning here skips the callback at the end. When no browser started, control leaves the
      // switch and the callback is the fallback.
      if (actions.OpenInBrowser(outcome.target)) return;
      break;
    case LinkEffect::MailTo:
      actions.SendMailTo(outcome.target);
      break;
    case LinkEffect::ShowInFileManager:
      actions.ShowInFileManager(outcome.target);
      break;
    case LinkEffect::OpenFile:
      actions.OpenWithDefaultApp(outcome.target);
      break;
  }
  if (outcome.callback) actions.SendCallback(outcome.callback->action, outcome.callback->params);
}

bool IsNewTabGesture(const EngineNavigation& navigation) {
  return navigation.kind == NavigationKind::LinkClicked &&
         (navigation.mouseButton == kMiddleMouseButton || navigation.tabModifiers);
}

bool IsUsersActivation(const EngineNavigation& navigation) {
  return navigation.userAct && CountsAsMainFrame(navigation.kind, navigation.redirect);
}

NavigationOutcome DecideNavigation(const EngineNavigation& navigation,
                                   const NavigationContext& context) {
  // Comes before the general decision, so the gesture yields neither an effect nor a callback, in
  // web-mail mode as well.
  if (IsNewTabGesture(navigation)) {
    NavigationOutcome refused;
    refused.cancel = true;
    return refused;
  }
  return DecideBeforeBrowse({.address = navigation.address,
                             .mainFrame = IsUsersActivation(navigation),
                             .ownLoad = navigation.ownLoad},
                            context);
}

NavigationOutcome DecideNewWindow(const EngineNavigation& navigation) {
  // A new-tab gesture turns mainFrame off, which leaves DecidePopup with a bare refusal and no
  // browser.
  return DecidePopup(navigation.address,
                     !IsNewTabGesture(navigation) && IsUsersActivation(navigation));
}

bool RefuseFrameDocument(std::u16string_view address, const NavigationContext& context) {
  // With both flags false no link effect can arise. A callback still can outside preview mode, but
  // it is dropped with the rest of the outcome, so this check reports nothing.
  return DecideBeforeBrowse(
             {.address = std::u16string(address), .mainFrame = false, .ownLoad = false}, context)
      .cancel;
}

}  // namespace lira
