// The upgrade window over GTK: its stacked views, the two timers, the download link. The files
// are replaced on a worker thread, so the window paints and answers throughout.
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <thread>

#include "platform/process_launcher.h"
#include "upgrader/file_ops.h"
#include "upgrader/params.h"
#include "upgrader/process_table.h"
#include "upgrader/upgrade_session.h"
#include "upgrader/upgrade_texts.h"

namespace lira {

class UpgradeWindow : public IUpgradeView {
 public:
  explicit UpgradeWindow(const UpgradeParams& params);
  UpgradeWindow(const UpgradeWindow&) = delete;
  UpgradeWindow& operator=(const UpgradeWindow&) = delete;
  ~UpgradeWindow() override;

  // Shows the window centred and runs until it closes.
  void Run();

  void ShowView(UpgradeStep step) override;
  void SetProgress(int percent) override;
  void SetDownloadAddress(const std::u16string& address) override;
  void ShowAddressToOpen() override;
  void ShowErrorBox(const std::u16string& message) override;
  void CloseWindow() override;

 private:
  void ApplyLanguage();
  void StartWaitingTimer(unsigned intervalMs);
  static gboolean OnWaitingTick(gpointer self);
  static gboolean OnStartUpdate(gpointer self);
  void OnReplaced(const ReplaceOutcome& outcome);
  static gboolean OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean OnLinkClick(GtkWidget*, GdkEventButton*, gpointer self);
  static void OnLinkRealize(GtkWidget* widget, gpointer);

  ProcProcessTable processes_;
  PosixFileOps files_;
  std::unique_ptr<IProcessLauncher> launcher_;  // nullptr: nothing may be started
  UpgradeSession session_;
  const UpgradeTexts& texts_;

  GtkWidget* window_ = nullptr;
  GtkWidget* waitingView_ = nullptr;
  GtkWidget* replacingView_ = nullptr;
  GtkWidget* failureView_ = nullptr;
  GtkWidget* upgradedView_ = nullptr;
  GtkWidget* waitingLabel_ = nullptr;
  GtkWidget* upgradedLabel_ = nullptr;
  GtkWidget* progressBar_ = nullptr;
  GtkWidget* failureLabel_ = nullptr;
  GtkWidget* hintLabel_ = nullptr;
  GtkWidget* downloadLabel_ = nullptr;
  GtkWidget* linkBox_ = nullptr;
  std::string downloadAddress_;
  int progress_ = 0;
  std::thread worker_;
  bool replacing_ = false;
  bool closeRequested_ = false;
};

}  // namespace lira
