/*
 * Takes an upgrade from the waiting view to its end: the client started and the window closed, or
 * a view or error box that tells the user what happened. Replace does the file work and hands its
 * result to FinishUpdate as a ReplaceOutcome, so Replace itself never calls the view. A null
 * launcher changes both endings.
 */
#include "upgrader/upgrade_session.h"

#include <chrono>
#include <exception>
#include <thread>

#include "platform/url_handler.h"
#include "textutil/encoding.h"
#include "upgrader/download_address.h"

namespace lira {

int ViewHeight(UpgradeStep step) { return step == UpgradeStep::Failed ? 103 : 100; }

UpgradeSession::UpgradeSession(const UpgradeParams& params, IUpgradeView& view,
                               IProcessTable& processes, IFileOps& files,
                               IProcessLauncher* launcher)
    : params_(params),
      view_(view),
      files_(files),
      launcher_(launcher),
      waiter_(processes, params.clientExe) {}

void UpgradeSession::ShowWaiting() { view_.ShowView(UpgradeStep::Waiting); }

void UpgradeSession::BeginUpdate() { view_.ShowView(UpgradeStep::Replacing); }

ReplaceOutcome UpgradeSession::Replace(IReplaceProgress& progress) {
  // The client's last handles settle before the first copy.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // A std::exception becomes a message in the outcome, so that FinishUpdate can show it.
  try {
    return {.replaced = ReplaceFiles(params_, files_, progress), .error = std::nullopt};
  } catch (const std::exception& e) {
    return {.replaced = false, .error = FromUtf8(e.what())};
  }
}

void UpgradeSession::FinishUpdate(const ReplaceOutcome& outcome) {
  if (outcome.error) {
    view_.ShowErrorBox(*outcome.error);
    return;
  }
  if (outcome.replaced) {
    // Without a client name or its file there is nothing to start, and the window just closes.
    if (!params_.clientExe.empty() && files_.FileExists(params_.clientExe)) {
      if (launcher_ == nullptr) {
        view_.ShowView(UpgradeStep::Upgraded);
        return;
      }
      launcher_->Launch({ToUtf8(ClientProgramPath(params_))});
    }
    view_.CloseWindow();
    return;
  }
  view_.ShowView(UpgradeStep::Failed);
  // Filled only after a failed replacement; until then OpenDownloadLink finds it empty and returns
  // false.
  downloadAddress_ = DownloadAddress(params_.downloadUrl);
  view_.SetDownloadAddress(downloadAddress_);
  if (launcher_ == nullptr) view_.ShowAddressToOpen();
}

bool UpgradeSession::OpenDownloadLink() {
  if (launcher_ == nullptr || downloadAddress_.empty()) return false;
  return OpenURLInBrowser(downloadAddress_, *launcher_);
}

}  // namespace lira
