// The upgrade window over GTK: three stacked views, the two timers, the download link. The files
// are replaced on a worker thread, so the window paints and answers throughout.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <thread>

#include "upgrader/file_ops.h"
#include "upgrader/params.h"
#include "upgrader/process_table.h"
#include "upgrader/program_launcher.h"
#include "upgrader/upgrade_session.h"

namespace lira {

class TUperForm : public IUperView {
 public:
  explicit TUperForm(const TParams& params);
  TUperForm(const TUperForm&) = delete;
  TUperForm& operator=(const TUperForm&) = delete;
  ~TUperForm() override;

  // Shows the window centred and runs until it closes.
  void Run();

  void ShowPanel(UperStep step) override;
  void SetProgress(int percent) override;
  void SetDownloadAddress(const std::u16string& address) override;
  void ShowErrorBox(const std::u16string& message) override;
  void CloseWindow() override;

 private:
  void FormCreate(bool chinese);
  void StartWaitingTimer(unsigned intervalMs);
  static gboolean OnWaitingTick(gpointer self);
  static gboolean OnDoUpdate(gpointer self);
  void OnReplaced(const ReplaceOutcome& outcome);
  static gboolean OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean OnLinkClick(GtkWidget*, GdkEventButton*, gpointer self);
  static void OnLinkRealize(GtkWidget* widget, gpointer);

  ProcProcessTable processes_;
  PosixFileOps files_;
  SpawnLauncher launcher_;
  UpgradeSession session_;

  GtkWidget* window_ = nullptr;
  GtkWidget* pnlCloseApp_ = nullptr;
  GtkWidget* pnlReplace_ = nullptr;
  GtkWidget* pnlDownURL_ = nullptr;
  GtkWidget* lblCloseApp_ = nullptr;
  GtkWidget* pb1_ = nullptr;
  GtkWidget* lblErr1_ = nullptr;
  GtkWidget* lblErr2_ = nullptr;
  GtkWidget* lblDownLoad_ = nullptr;
  GtkWidget* linkBox_ = nullptr;
  std::string downloadAddress_;
  int progress_ = 0;
  std::thread worker_;
  bool replacing_ = false;
  bool closeRequested_ = false;
};

}  // namespace lira
