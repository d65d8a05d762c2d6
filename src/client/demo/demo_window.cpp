/*
 * Shows sample mails in a GTK window by driving a separate preview process that is placed into one
 * of its areas. Run builds the widgets, starts the process with the area's X window id and the
 * first mail, and stays in the GTK main loop. Toolbar actions go out through ShowMail and
 * SendSimple; reports come back through client_ to onReport, which logs them and can show the
 * remote-content bar. With a screenshot file set, the first report also starts a timer that leads
 * to SaveScreenshot and Quit.
 */
#include "client/demo/demo_window.h"

#include <gdk/gdkx.h>

#include "textutil/encoding.h"
#include "textutil/module_paths.h"

namespace lira {
namespace {

// Time for the engine to lay out and paint the first mail before the picture is taken.
constexpr guint kScreenshotDelayMs = 4000;

// A code past the last name gives "?" instead of reading beyond the list; a negative one would
// become a huge index in the cast and end there too.
std::string ActionName(BrowserAction code) {
  const auto names = EnumNames(code);
  const auto index = static_cast<std::size_t>(code);
  return index < names.size() ? ToUtf8(names[index]) : "?";
}

std::string ReportText(const ActionRecord& report) {
  using enum BrowserAction;
  std::string text = ActionName(report.DoAction);
  switch (report.DoAction) {
    case baResetHandle:
      return text + ": preview window " + std::to_string(report.IPCHandle);
    case baHintStr:
      return text + ": " + ToUtf8(report.HintStr);
    case baMailTo:
      return text + ": " + ToUtf8(report.MailTo);
    case baDragDropFiles:
      return text + ":\n" + ToUtf8(report.DragDropFiles);
    case baGetSelectedHtml:
      return text + ": " + ToUtf8(report.SelectedHtml);
    case baCallback:
      return text + ": " + ToUtf8(report.CallbackAction) + " ? " + ToUtf8(report.CallbackParams);
    case baRemoteContentBlocked:
      return text + ": " + ToUtf8(report.Url);
    default:
      return text;
  }
}

}  // namespace

// The file list is loaded from options_, not from the parameter, which has been moved from by
// then. Members are initialised in the order of their declaration, so options_ has to be declared
// before mails_.
DemoWindow::DemoWindow(MessageDispatcher& dispatcher, DemoOptions options)
    : options_(std::move(options)),
      mails_(LoadSampleMails(options_.mailFolder)),
      client_(dispatcher) {
  // Both callbacks write to the log, whose buffer exists only once Run has made it; Run does so
  // before it starts the client.
  client_.onReport = [this](const ActionRecord& report) { onReport(report); };
  client_.onCrashNotice = [this] { Log("The preview crashed."); };
}

DemoWindow::~DemoWindow() = default;

GtkWidget* DemoWindow::BuildToolbar() {
  GtkWidget* bar = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  GtkWidget* mails = gtk_combo_box_text_new();
  for (const SampleMail& mail : mails_)
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(mails), mail.title.c_str());
  // Selected before the signal is connected, so that this does not call ShowMail while no preview
  // is running; Run sends the first mail itself.
  gtk_combo_box_set_active(GTK_COMBO_BOX(mails), 0);
  // The plus turns the captureless lambda into the plain function pointer that GTK calls; the
  // window comes back to it as the user data. Entries are appended in the order of mails_, so the
  // combo box index is also the mail's index.
  g_signal_connect(mails, "changed", G_CALLBACK(+[](GtkComboBox* box, gpointer self) {
                     const int index = gtk_combo_box_get_active(box);
                     // GTK gives -1 when no entry is active.
                     if (index >= 0) static_cast<DemoWindow*>(self)->ShowMail(index);
                   }),
                   this);
  gtk_box_pack_start(GTK_BOX(bar), mails, FALSE, FALSE, 0);
  AddButton(
      bar, "Back", +[](GtkButton*, gpointer self) {
        static_cast<DemoWindow*>(self)->SendSimple(BrowserAction::baPrior);
      });
  AddButton(
      bar, "Forward", +[](GtkButton*, gpointer self) {
        static_cast<DemoWindow*>(self)->SendSimple(BrowserAction::baNext);
      });
  AddButton(
      bar, "Zoom 100 %", +[](GtkButton*, gpointer self) {
        static_cast<DemoWindow*>(self)->SendSimple(BrowserAction::baSetZoom, 100);
      });
  AddButton(
      bar, "Zoom 150 %", +[](GtkButton*, gpointer self) {
        static_cast<DemoWindow*>(self)->SendSimple(BrowserAction::baSetZoom, 150);
      });
  AddButton(
      bar, "Selection", +[](GtkButton*, gpointer self) {
        static_cast<DemoWindow*>(self)->SendSimple(BrowserAction::baGetSelectedHtml);
      });
  return bar;
}

void DemoWindow::AddButton(GtkWidget* box, const char* label,
                           void (*onClick)(GtkButton*, gpointer)) {
  GtkWidget* button = gtk_button_new_with_label(label);
  g_signal_connect(button, "clicked", G_CALLBACK(onClick), this);
  gtk_box_pack_start(GTK_BOX(box), button, FALSE, FALSE, 0);
}

GtkWidget* DemoWindow::BuildRemoteContentBar() {
  GtkWidget* bar = gtk_info_bar_new_with_buttons("Load", GTK_RESPONSE_ACCEPT, nullptr);
  gtk_info_bar_set_message_type(GTK_INFO_BAR(bar), GTK_MESSAGE_INFO);
  GtkWidget* text = gtk_label_new("Remote content was blocked.");
  gtk_widget_show(text);
  gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(GTK_INFO_BAR(bar))), text);
  g_signal_connect(bar, "response", G_CALLBACK(+[](GtkInfoBar*, gint, gpointer self) {
                     auto* demo = static_cast<DemoWindow*>(self);
                     // Sends the same mail again with RemoteContent 0, where Run starts with 2.
                     // ShowMail also hides the bar.
                     demo->ShowMail(demo->shownMail_, 0);
                   }),
                   this);
  // Hidden until a mail's remote content was blocked.
  gtk_widget_set_no_show_all(bar, TRUE);
  return bar;
}

bool DemoWindow::Run() {
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window_), "Lira demo mail client");
  gtk_window_set_default_size(GTK_WINDOW(window_), 1000, 720);
  g_signal_connect(window_, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) {
                     static_cast<DemoWindow*>(self)->Quit();
                     // TRUE keeps GTK from destroying the window itself, so the area holding the
                     // preview still exists while Quit closes the preview.
                     return TRUE;
                   }),
                   this);
  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
  gtk_container_set_border_width(GTK_CONTAINER(column), 6);
  gtk_container_add(GTK_CONTAINER(window_), column);
  gtk_box_pack_start(GTK_BOX(column), BuildToolbar(), FALSE, FALSE, 0);
  remoteContentBar_ = BuildRemoteContentBar();
  gtk_box_pack_start(GTK_BOX(column), remoteContentBar_, FALSE, FALSE, 0);

  // The preview is placed into this area's own X window.
  previewArea_ = gtk_drawing_area_new();
  gtk_widget_set_size_request(previewArea_, 600, 400);
  gtk_box_pack_start(GTK_BOX(column), previewArea_, TRUE, TRUE, 0);

  GtkWidget* logView = gtk_text_view_new();
  gtk_text_view_set_editable(GTK_TEXT_VIEW(logView), FALSE);
  log_ = gtk_text_view_get_buffer(GTK_TEXT_VIEW(logView));
  GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_widget_set_size_request(scroller, -1, 120);
  gtk_container_add(GTK_CONTAINER(scroller), logView);
  gtk_box_pack_start(GTK_BOX(column), scroller, FALSE, FALSE, 0);

  // A widget has no GdkWindow until it is realized, which showing it does here;
  // gtk_widget_get_window would return null if called earlier.
  gtk_widget_show_all(window_);
  GdkWindow* area = gtk_widget_get_window(previewArea_);
  // GDK can draw a child widget without giving it an X window of its own. This makes one for the
  // area, so that there is an id another process can use.
  gdk_window_ensure_native(area);

  config_.ViewMode = PreviewMode::vmPreview;
  config_.Email = u"demo@example.org";
  config_.ParentWindow = static_cast<std::uint32_t>(GDK_WINDOW_XID(area));
  config_.TempDirectory = GetTempDir() + u"/lira-demo";
  // Remote content stays out until the user loads it: the report shows the bar.
  config_.RemoteContent = 2;
  ActionRecord first;
  first.DoAction = BrowserAction::baDisplayHTML;
  // With no mails the preview still starts, showing this notice instead.
  first.DirectHTML = mails_.empty() ? "<p>No sample mails found.</p>" : mails_.front().html;
  if (!client_.Start(options_.lirabox, config_, first)) {
    Log("Could not start " + options_.lirabox);
    return false;
  }
  Log("Started the preview, process " + std::to_string(client_.Process().Pid()));
  // Blocks until Quit calls gtk_main_quit, so true is returned only after the demo has ended.
  gtk_main();
  return true;
}

void DemoWindow::ShowMail(std::size_t index, int remoteContent) {
  // Also covers the bar's "Load" when there are no mails at all: nothing is sent.
  if (index >= mails_.size()) return;
  shownMail_ = index;
  // The bar speaks of the mail shown before; a blocked-content report for the new one brings it
  // back.
  gtk_widget_hide(remoteContentBar_);
  ActionRecord action;
  action.DoAction = BrowserAction::baDisplayHTML;
  action.DirectHTML = mails_[index].html;
  // The value stays in config_, and the other settings made in Run go out again with each mail.
  config_.RemoteContent = remoteContent;
  client_.Send(action, &config_);
}

void DemoWindow::SendSimple(BrowserAction code, int zoomPercent) {
  ActionRecord action;
  action.DoAction = code;
  action.ZoomPercent = zoomPercent;
  client_.Send(action);
}

void DemoWindow::Log(const std::string& line) {
  GtkTextIter end;
  gtk_text_buffer_get_end_iter(log_, &end);
  // The length -1 makes GTK read up to the terminating NUL; the text must be UTF-8.
  gtk_text_buffer_insert(log_, &end, (line + "\n").c_str(), -1);
}

void DemoWindow::onReport(const ActionRecord& report) {
  Log("Report " + ReportText(report));
  if (report.DoAction == BrowserAction::baRemoteContentBlocked) {
    gtk_widget_show(remoteContentBar_);
  }
  // Only the first report, whatever its action, starts the timer. Without a screenshot file the
  // demo runs until the user closes it.
  if (firstReportSeen_ || options_.screenshotFile.empty()) return;
  firstReportSeen_ = true;
  g_timeout_add(
      kScreenshotDelayMs,
      +[](gpointer self) {
        static_cast<DemoWindow*>(self)->SaveScreenshot();
        // One shot is enough, since SaveScreenshot ends the demo; G_SOURCE_REMOVE stops the timer
        // from firing again.
        return G_SOURCE_REMOVE;
      },
      this);
}

void DemoWindow::SaveScreenshot() {
  GdkWindow* frame = gtk_widget_get_window(window_);
  const int width = gdk_window_get_width(frame);
  const int height = gdk_window_get_height(frame);
  int x = 0;
  int y = 0;
  // Gives the window's position on the root window, which is what the capture below is measured
  // in.
  gdk_window_get_origin(frame, &x, &y);
  // The root window holds what is on the screen, the preview's foreign window included.
  GdkPixbuf* picture =
      gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, width, height);
  if (picture) {
    gdk_pixbuf_save(picture, options_.screenshotFile.c_str(), "png", nullptr, nullptr);
    g_object_unref(picture);
    g_print("Saved a screenshot of the demo to %s\n", options_.screenshotFile.c_str());
  }
  // Reached even when no picture could be taken, so a run with a screenshot file ends without the
  // user.
  Quit();
}

void DemoWindow::Quit() {
  // The preview is told to close and waited for, with a limit of five seconds, before the main
  // loop is left; after that Run returns.
  client_.Close();
  client_.Process().WaitForExit(std::chrono::seconds(5));
  gtk_main_quit();
}

}  // namespace lira
