// A minimal mail-client window: a list of sample mails, a few commands, the embedded preview,
// and a log of the reports the preview sends.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "client/demo/sample_mails.h"
#include "client/preview_client.h"

namespace lira {

struct DemoOptions {
  std::string lirabox;         // the preview program
  std::string mailFolder;      // sample mails
  std::string screenshotFile;  // when set: save a picture once the first mail shows, then quit
};

class DemoWindow {
 public:
  DemoWindow(MessageDispatcher& dispatcher, DemoOptions options);
  ~DemoWindow();

  // Shows the window and starts the preview with the first sample mail. False when the
  // preview could not be started.
  bool Run();

 private:
  GtkWidget* BuildToolbar();
  void AddButton(GtkWidget* box, const char* label, void (*onClick)(GtkButton*, gpointer));
  GtkWidget* BuildRemoteContentBar();
  // Shows the mail with its remote content blocked and reported (2) or loaded (0).
  void ShowMail(std::size_t index, int remoteContent = 2);
  void SendSimple(BrowserAction code, int zoomPercent = 0);
  void Log(const std::string& line);
  void onReport(const ActionRecord& report);
  void SaveScreenshot();
  void Quit();

  DemoOptions options_;
  std::vector<SampleMail> mails_;
  PreviewClient client_;
  GtkWidget* window_ = nullptr;
  GtkWidget* previewArea_ = nullptr;
  GtkWidget* remoteContentBar_ = nullptr;  // "Remote content was blocked." with "Load"
  std::size_t shownMail_ = 0;
  ConfigRecord config_;
  GtkTextBuffer* log_ = nullptr;
  bool firstReportSeen_ = false;
};

}  // namespace lira
