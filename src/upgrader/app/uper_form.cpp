/*
 * Shows the upgrade in a fixed-size GTK window with one panel each for waiting, replacing and
 * failure, while session_ decides what happens. Run shows the window and starts a chain of
 * one-shot timers; when a tick reports that waiting is done, OnDoUpdate starts a worker thread for
 * the replacement. Widgets and the form's flags are touched on the main loop's thread alone, so
 * the worker posts its progress and its outcome there. OnReplaced then joins the worker and lets
 * the session finish. Closing the window is put off while a replacement runs.
 */
#include "uper_form.h"

#include <cstdio>
#include <cstdlib>

#include "main_loop_post.h"
#include "textutil/encoding.h"
#include "upgrader/client_waiter.h"
#include "upgrader/uper_texts.h"

namespace lira {
namespace {

constexpr int kClientWidth = 465;

constexpr char kStyle[] = R"css(
window, label { font-family: Verdana, sans-serif; font-size: 12px; }
#lblErr1 { color: #ff0000; }
#lblErr2 { color: #808080; }
#lblDownLoad { color: #0080ff; }
#pb1 trough, #pb1 progress { min-height: 28px; }
)css";

// With LIRAPATCH_STATUS set, state changes are written to stderr for tests and diagnosis.
void Status(const std::string& line) {
  // The environment is read once, at the first call, so later changes to the variable have no
  // effect.
  static const bool enabled = std::getenv("LIRAPATCH_STATUS") != nullptr;
  if (enabled) std::fprintf(stderr, "lirapatch: %s\n", line.c_str());
}

GtkWidget* NewPanel(int height) {
  GtkWidget* panel = gtk_fixed_new();
  gtk_widget_set_size_request(panel, kClientWidth, height);
  return panel;
}

// A label of fixed size, cut with an ellipsis when its text is longer.
GtkWidget* NewLabel(const char* name, int width, int height, float xalign) {
  GtkWidget* label = gtk_label_new(nullptr);
  gtk_widget_set_name(label, name);
  gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
  // Together with the ellipsis this keeps the natural width tiny, so the size request below
  // decides and a long text cannot widen the window.
  gtk_label_set_max_width_chars(GTK_LABEL(label), 1);
  gtk_label_set_xalign(GTK_LABEL(label), xalign);
  gtk_label_set_yalign(GTK_LABEL(label), 0.0f);
  gtk_widget_set_size_request(label, width, height);
  return label;
}

void SetText(GtkWidget* label, std::u16string_view text) {
  gtk_label_set_text(GTK_LABEL(label), ToUtf8(text).c_str());
}

void ApplyStyle() {
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, kStyle, -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // The screen holds its own reference to the provider, so the style outlives this one.
  g_object_unref(css);
}

// Progress from the worker, shown by the window on its own thread.
class WorkerProgress : public IReplaceProgress {
 public:
  // Lives on the worker's stack for the length of one Replace call.
  explicit WorkerProgress(IUperView& view) : view_(view) {}
  void SetProgress(int percent) override {
    // The posted call may run after this object is gone, so it captures the view itself and a copy
    // of percent, not this. The view must outlive the posted calls.
    PostToMainLoop([&view = view_, percent] { view.SetProgress(percent); });
  }

 private:
  IUperView& view_;
};

}  // namespace

// session_ gets this form as its view before any widget exists, so its constructor must not call
// back into the view. The form's own first call to it is FormShow, in Run.
TUperForm::TUperForm(const TParams& params)
    : session_(params, *this, processes_, files_, launcher_) {
  ApplyStyle();
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_resizable(GTK_WINDOW(window_), FALSE);
  gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER);
  g_signal_connect(window_, "delete-event", G_CALLBACK(&TUperForm::OnDeleteEvent), this);
  // However the window is destroyed, this ends gtk_main and lets Run return.
  g_signal_connect(window_, "destroy", G_CALLBACK(&gtk_main_quit), nullptr);

  GtkWidget* panels = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(window_), panels);

  pnlCloseApp_ = NewPanel(PanelHeight(UperStep::Waiting));
  lblCloseApp_ = NewLabel("lblCloseApp", 425, 35, 0.5f);
  gtk_fixed_put(GTK_FIXED(pnlCloseApp_), lblCloseApp_, 17, 36);

  pnlReplace_ = NewPanel(PanelHeight(UperStep::Replacing));
  pb1_ = gtk_progress_bar_new();
  gtk_widget_set_name(pb1_, "pb1");
  gtk_widget_set_size_request(pb1_, 425, 30);
  gtk_fixed_put(GTK_FIXED(pnlReplace_), pb1_, 17, 33);

  pnlDownURL_ = NewPanel(PanelHeight(UperStep::Failed));
  lblErr1_ = NewLabel("lblErr1", 235, 24, 0.0f);
  lblErr2_ = NewLabel("lblErr2", 440, 24, 0.0f);
  lblDownLoad_ = NewLabel("lblDownLoad", 289, 26, 0.5f);
  // A label has no window of its own to receive clicks or carry a cursor, so an event box wraps
  // it.
  linkBox_ = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(linkBox_), lblDownLoad_);
  g_signal_connect(linkBox_, "button-release-event", G_CALLBACK(&TUperForm::OnLinkClick), this);
  g_signal_connect(linkBox_, "realize", G_CALLBACK(&TUperForm::OnLinkRealize), nullptr);
  gtk_fixed_put(GTK_FIXED(pnlDownURL_), lblErr1_, 17, 14);
  gtk_fixed_put(GTK_FIXED(pnlDownURL_), lblErr2_, 17, 39);
  gtk_fixed_put(GTK_FIXED(pnlDownURL_), linkBox_, 88, 68);

  for (GtkWidget* panel : {pnlCloseApp_, pnlReplace_, pnlDownURL_}) {
    gtk_box_pack_start(GTK_BOX(panels), panel, FALSE, FALSE, 0);
  }
  // Makes all three panels visible inside a window that is still hidden; ShowPanel later narrows
  // them to one.
  gtk_widget_show_all(panels);
  FormCreate(params.IsChinese());
}

TUperForm::~TUperForm() {
  // A replacement under way finishes: no installed file is left half written.
  if (worker_.joinable()) worker_.join();
  // window_ is null once Run has returned or CloseWindow was called, so the window is not
  // destroyed twice.
  if (window_) gtk_widget_destroy(window_);
}

void TUperForm::FormCreate(bool chinese) {
  const UperTexts& texts = UperTextsFor(chinese);
  gtk_window_set_title(GTK_WINDOW(window_), ToUtf8(texts.Caption).c_str());
  SetText(lblCloseApp_, texts.CloseApp);
  SetText(lblErr1_, texts.Err1);
  SetText(lblErr2_, texts.Err2);
  SetText(lblDownLoad_, texts.DownLoad);
}

void TUperForm::Run() {
  // Comes before the window is shown, so view changes the session makes here cause no flicker.
  session_.FormShow();
  gtk_widget_show(window_);
  StartWaitingTimer(ClientWaiter::kFirstIntervalMs);
  gtk_main();
  window_ = nullptr;  // destroyed with the main loop's end
}

void TUperForm::ShowPanel(UperStep step) {
  gtk_widget_set_visible(pnlCloseApp_, step == UperStep::Waiting);
  gtk_widget_set_visible(pnlReplace_, step == UperStep::Replacing);
  gtk_widget_set_visible(pnlDownURL_, step == UperStep::Failed);
  gtk_window_resize(GTK_WINDOW(window_), kClientWidth, PanelHeight(step));
  Status("view " + std::to_string(static_cast<int>(step)) + " height " +
         std::to_string(PanelHeight(step)));
}

void TUperForm::SetProgress(int percent) {
  // Repeated values are dropped, which spares redraws and status lines; 50 sets the bar to 0.5.
  if (percent == progress_) return;
  progress_ = percent;
  gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(pb1_), percent / 100.0);
  Status("progress " + std::to_string(percent));
}

void TUperForm::SetDownloadAddress(const std::u16string& address) {
  // Kept as UTF-8 for OnLinkClick, which ignores clicks while it is empty.
  downloadAddress_ = ToUtf8(address);
  gtk_widget_set_tooltip_text(linkBox_, downloadAddress_.c_str());
  Status("link " + downloadAddress_);
}

void TUperForm::ShowErrorBox(const std::u16string& message) {
  const std::string text = ToUtf8(message);
  Status("error " + text);
  // The box is shown without waiting for an answer, so the caller goes on at once and the response
  // handler destroys it. The text goes through "%s" because a percent sign in it would otherwise
  // be taken as a format.
  GtkWidget* box = gtk_message_dialog_new(GTK_WINDOW(window_), GTK_DIALOG_DESTROY_WITH_PARENT,
                                          GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s", text.c_str());
  g_signal_connect(box, "response", G_CALLBACK(&gtk_widget_destroy), nullptr);
  gtk_widget_show(box);
}

void TUperForm::CloseWindow() {
  Status("close");
  // window_ is cleared before the destruction, so OnReplaced and the destructor, which test it,
  // find no window left to close.
  GtkWidget* window = window_;
  window_ = nullptr;
  gtk_widget_destroy(window);
}

void TUperForm::StartWaitingTimer(unsigned intervalMs) {
  g_timeout_add(intervalMs, &TUperForm::OnWaitingTick, this);
}

// Each timer fires once and the next is armed after the tick, so the interval can differ from tick
// to tick and ticks cannot pile up.
gboolean TUperForm::OnWaitingTick(gpointer self) {
  auto* form = static_cast<TUperForm*>(self);
  const bool done = form->session_.WaitingTick();
  Status("tick " + std::to_string(form->session_.TickCount()) + (done ? " done" : ""));
  if (done) {
    // The update starts from its own callback, after this tick has returned to the main loop.
    g_timeout_add(10, &TUperForm::OnDoUpdate, form);
  } else {
    form->StartWaitingTimer(ClientWaiter::IntervalMs());
  }
  return G_SOURCE_REMOVE;
}

gboolean TUperForm::OnDoUpdate(gpointer self) {
  auto* form = static_cast<TUperForm*>(self);
  // Set before the worker starts, so that a close request from here on is held back by
  // OnDeleteEvent.
  form->replacing_ = true;
  form->session_.BeginUpdate();
  // Replace runs off the main thread so that the window keeps responding. BeginUpdate has returned
  // by then, and FinishUpdate waits for the outcome.
  form->worker_ = std::thread([form] {
    WorkerProgress progress(*form);
    const ReplaceOutcome outcome = form->session_.Replace(progress);
    // The outcome is copied into the posted call because the worker's local is gone once the
    // thread ends.
    PostToMainLoop([form, outcome] { form->OnReplaced(outcome); });
  });
  return G_SOURCE_REMOVE;
}

void TUperForm::OnReplaced(const ReplaceOutcome& outcome) {
  // Posting the outcome is the worker's last step, so this join hardly waits. It must come before
  // worker_ is destroyed, as destroying a joinable thread ends the program.
  worker_.join();
  replacing_ = false;
  // The session can close the window through its view during this call, which is why window_ is
  // tested again below.
  session_.FinishUpdate(outcome);
  // A close asked for during the replacement takes effect now.
  if (closeRequested_ && window_) CloseWindow();
}

gboolean TUperForm::OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer self) {
  auto* form = static_cast<TUperForm*>(self);
  Status("close requested");
  // FALSE lets GTK destroy the window, which ends the main loop. TRUE keeps it open, and
  // closeRequested_ makes OnReplaced close it later.
  if (!form->replacing_) return FALSE;
  form->closeRequested_ = true;
  return TRUE;
}

gboolean TUperForm::OnLinkClick(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* form = static_cast<TUperForm*>(self);
  // Button 1 is the primary one; other clicks are passed on unhandled.
  if (event->button != 1 || form->downloadAddress_.empty()) return FALSE;
  Status("open " + form->downloadAddress_);
  g_app_info_launch_default_for_uri(form->downloadAddress_.c_str(), nullptr, nullptr);
  return TRUE;
}

// Runs on "realize" because the GDK window that takes the cursor does not exist earlier.
void TUperForm::OnLinkRealize(GtkWidget* widget, gpointer) {
  GdkDisplay* display = gtk_widget_get_display(widget);
  GdkCursor* hand = gdk_cursor_new_from_name(display, "pointer");
  // The cursor is null when the theme lacks that name; the parent's cursor then stays in use.
  gdk_window_set_cursor(gtk_widget_get_window(widget), hand);
  if (hand) g_object_unref(hand);
}

}  // namespace lira
