/*
 * Carries an upgrade through its window, from waiting for the client to the last view. The
 * constructor builds four views in one column, and ShowView leaves one of them visible. Run starts
 * a chain of one-shot timers: waiting ticks until the session reports the wait over, then one that
 * starts the replacement on a worker thread. The worker leaves the widgets alone and posts
 * progress and outcome to the main loop, where OnReplaced joins it and lets the session finish.
 * The flags that hold back a close during the replacement are used on the main thread alone, so
 * they need no lock.
 */
#include "upgrade_window.h"

#include <cstdio>
#include <cstdlib>

#include "platform/main_loop_post.h"
#include "platform/user_account.h"
#include "textutil/encoding.h"
#include "upgrader/client_waiter.h"
#include "upgrader/program_user.h"

namespace lira {
namespace {

// Shared by the panels and the resize in ShowView, so the width stays the same from view to view.
// The widest label ends at 17 + 440 = 457, inside it.
constexpr int kClientWidth = 465;

// The # selectors match the names given with gtk_widget_set_name, so a renamed widget silently
// loses its style.
constexpr char kStyle[] = R"css(
window, label { font-family: Verdana, sans-serif; font-size: 12px; }
#failureLabel { color: #ff0000; }
#hintLabel { color: #808080; }
#downloadLink { color: #0080ff; }
#progressBar trough, #progressBar progress { min-height: 28px; }
)css";

// With LIRAPATCH_STATUS set, state changes are written to stderr for tests and diagnosis.
void Status(const std::string& line) {
  // Read once, at the first call. Being set is enough, even to an empty value.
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
  // GtkFixed gives a child its natural size, which for a long text would be the whole text.
  // Capping it at one character leaves the size request below in charge, so the ellipsis can take
  // effect.
  gtk_label_set_max_width_chars(GTK_LABEL(label), 1);
  gtk_label_set_xalign(GTK_LABEL(label), xalign);
  gtk_label_set_yalign(GTK_LABEL(label), 0.0f);
  gtk_widget_set_size_request(label, width, height);
  return label;
}

void SetText(GtkWidget* label, std::u16string_view text) {
  gtk_label_set_text(GTK_LABEL(label), ToUtf8(text).c_str());
}

// Who the client and the browser are started as; nullptr when nothing may be started.
std::unique_ptr<IProcessLauncher> ProgramLauncher() {
  // The choice rests on the running ids, the environment and the account lookup. For an account
  // with uid 1000 the status line reads "start as account 1000".
  const ProgramUser user = ChooseProgramUser(
      RunningIds::Current(), [](const char* name) { return std::getenv(name); }, &LookUpAccount);
  const char* startAs = user.startAs == StartAs::Ourselves ? "ourselves"
                        : user.startAs == StartAs::Account ? "account"
                                                           : "nobody";
  Status(std::string("start as ") + startAs +
         (user.account ? " " + std::to_string(user.account->uid) : std::string()));
  return LauncherFor(user);
}

void ApplyStyle() {
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, kStyle, -1, nullptr);
  // Application priority puts these rules above the theme's. The screen holds its own reference,
  // so ours is dropped right after.
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
}

// Progress from the worker, shown by the window on its own thread.
class WorkerProgress : public IReplaceProgress {
 public:
  explicit WorkerProgress(IUpgradeView& view) : view_(view) {}
  void SetProgress(int percent) override {
    // The call runs later, when this object on the worker's stack may be gone. So it captures the
    // view itself and a copy of percent, not this.
    PostToMainLoop([&view = view_, percent] { view.SetProgress(percent); });
  }

 private:
  IUpgradeView& view_;
};

}  // namespace

// The session takes references to members declared before it, so their order in the class matters.
// It also gets this window before any widget exists, so it can use the view only after
// construction.
UpgradeWindow::UpgradeWindow(const UpgradeParams& params)
    : launcher_(ProgramLauncher()),
      session_(params, *this, processes_, files_, launcher_.get()),
      texts_(UpgradeTextsFor(params.IsChinese())) {
  ApplyStyle();
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_resizable(GTK_WINDOW(window_), FALSE);
  gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER);
  g_signal_connect(window_, "delete-event", G_CALLBACK(&UpgradeWindow::OnDeleteEvent), this);
  // However the window is destroyed, this ends gtk_main and lets Run return.
  g_signal_connect(window_, "destroy", G_CALLBACK(&gtk_main_quit), nullptr);

  GtkWidget* panels = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(window_), panels);

  waitingView_ = NewPanel(ViewHeight(UpgradeStep::Waiting));
  waitingLabel_ = NewLabel("waitingLabel", 425, 35, 0.5f);
  gtk_fixed_put(GTK_FIXED(waitingView_), waitingLabel_, 17, 36);

  replacingView_ = NewPanel(ViewHeight(UpgradeStep::Replacing));
  progressBar_ = gtk_progress_bar_new();
  gtk_widget_set_name(progressBar_, "progressBar");
  gtk_widget_set_size_request(progressBar_, 425, 30);
  gtk_fixed_put(GTK_FIXED(replacingView_), progressBar_, 17, 33);

  upgradedView_ = NewPanel(ViewHeight(UpgradeStep::Upgraded));
  upgradedLabel_ = NewLabel("upgradedLabel", 425, 35, 0.5f);
  // Two lines: what happened, and what the user has to do.
  gtk_label_set_justify(GTK_LABEL(upgradedLabel_), GTK_JUSTIFY_CENTER);
  gtk_fixed_put(GTK_FIXED(upgradedView_), upgradedLabel_, 17, 30);

  failureView_ = NewPanel(ViewHeight(UpgradeStep::Failed));
  failureLabel_ = NewLabel("failureLabel", 235, 24, 0.0f);
  hintLabel_ = NewLabel("hintLabel", 440, 24, 0.0f);
  downloadLabel_ = NewLabel("downloadLink", 289, 26, 0.5f);
  // A label has no GDK window of its own. The event box supplies one, which receives the clicks
  // and carries the hand cursor.
  linkBox_ = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(linkBox_), downloadLabel_);
  g_signal_connect(linkBox_, "button-release-event", G_CALLBACK(&UpgradeWindow::OnLinkClick), this);
  g_signal_connect(linkBox_, "realize", G_CALLBACK(&UpgradeWindow::OnLinkRealize), nullptr);
  gtk_fixed_put(GTK_FIXED(failureView_), failureLabel_, 17, 14);
  gtk_fixed_put(GTK_FIXED(failureView_), hintLabel_, 17, 39);
  gtk_fixed_put(GTK_FIXED(failureView_), linkBox_, 88, 68);

  for (GtkWidget* panel : {waitingView_, replacingView_, failureView_, upgradedView_}) {
    gtk_box_pack_start(GTK_BOX(panels), panel, FALSE, FALSE, 0);
  }
  // Shows the contents only. The window itself stays hidden until Run.
  gtk_widget_show_all(panels);
  ApplyLanguage();
}

UpgradeWindow::~UpgradeWindow() {
  // A replacement under way finishes: no installed file is left half written.
  if (worker_.joinable()) worker_.join();
  // Null after Run or CloseWindow, when the widgets are already destroyed and must not be touched
  // again.
  if (window_) gtk_widget_destroy(window_);
}

void UpgradeWindow::ApplyLanguage() {
  gtk_window_set_title(GTK_WINDOW(window_), ToUtf8(texts_.caption).c_str());
  SetText(waitingLabel_, texts_.waiting);
  SetText(upgradedLabel_, texts_.upgradedNotStarted);
  SetText(failureLabel_, texts_.failure);
  SetText(hintLabel_, texts_.downloadHint);
  SetText(downloadLabel_, texts_.downloadLink);
}

void UpgradeWindow::Run() {
  session_.ShowWaiting();
  gtk_widget_show(window_);
  // The first look comes after 10 ms, so a client that is already gone costs no full second.
  StartWaitingTimer(ClientWaiter::kFirstIntervalMs);
  gtk_main();
  window_ = nullptr;  // destroyed with the main loop's end
}

void UpgradeWindow::ShowView(UpgradeStep step) {
  gtk_widget_set_visible(waitingView_, step == UpgradeStep::Waiting);
  gtk_widget_set_visible(replacingView_, step == UpgradeStep::Replacing);
  gtk_widget_set_visible(failureView_, step == UpgradeStep::Failed);
  gtk_widget_set_visible(upgradedView_, step == UpgradeStep::Upgraded);
  // Hidden views take no room in the column, so the height can follow the one view shown.
  gtk_window_resize(GTK_WINDOW(window_), kClientWidth, ViewHeight(step));
  Status("view " + std::to_string(static_cast<int>(step)) + " height " +
         std::to_string(ViewHeight(step)));
}

void UpgradeWindow::SetProgress(int percent) {
  // Repeated values cause no redraw and no status line. As progress_ starts at 0, neither does a
  // first report of 0.
  if (percent == progress_) return;
  progress_ = percent;
  gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(progressBar_), percent / 100.0);
  Status("progress " + std::to_string(percent));
}

void UpgradeWindow::SetDownloadAddress(const std::u16string& address) {
  // Kept as UTF-8 for the tooltip, the click handler and ShowAddressToOpen. While it is empty,
  // clicks on the link do nothing.
  downloadAddress_ = ToUtf8(address);
  gtk_widget_set_tooltip_text(linkBox_, downloadAddress_.c_str());
  Status("link " + downloadAddress_);
}

// Needs SetDownloadAddress first, since the label's text is taken from downloadAddress_.
void UpgradeWindow::ShowAddressToOpen() {
  SetText(hintLabel_, texts_.openAddressHint);
  gtk_label_set_text(GTK_LABEL(downloadLabel_), downloadAddress_.c_str());
  // Selectable, so that the user can copy it into a browser of their own.
  gtk_label_set_selectable(GTK_LABEL(downloadLabel_), TRUE);
  Status("address shown " + downloadAddress_);
}

void UpgradeWindow::ShowErrorBox(const std::u16string& message) {
  const std::string text = ToUtf8(message);
  Status("error " + text);
  // The text goes through "%s" so that a percent sign in it is not read as a format. The box is
  // shown without a loop of its own, so this returns at once and timers go on.
  GtkWidget* box = gtk_message_dialog_new(GTK_WINDOW(window_), GTK_DIALOG_DESTROY_WITH_PARENT,
                                          GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s", text.c_str());
  g_signal_connect(box, "response", G_CALLBACK(&gtk_widget_destroy), nullptr);
  gtk_widget_show(box);
}

void UpgradeWindow::CloseWindow() {
  Status("close");
  GtkWidget* window = window_;
  // Cleared before the destroy, so that OnReplaced and the destructor see that the window is gone.
  window_ = nullptr;
  gtk_widget_destroy(window);
}

void UpgradeWindow::StartWaitingTimer(unsigned intervalMs) {
  // Fires once, because OnWaitingTick returns G_SOURCE_REMOVE. Each tick sets up the next after
  // its own work, so a slow tick delays the following one instead of piling up.
  g_timeout_add(intervalMs, &UpgradeWindow::OnWaitingTick, this);
}

gboolean UpgradeWindow::OnWaitingTick(gpointer self) {
  auto* upgrade = static_cast<UpgradeWindow*>(self);
  const bool done = upgrade->session_.WaitingTick();
  Status("tick " + std::to_string(upgrade->session_.TickCount()) + (done ? " done" : ""));
  if (done) {
    g_timeout_add(10, &UpgradeWindow::OnStartUpdate, upgrade);
  } else {
    upgrade->StartWaitingTimer(ClientWaiter::IntervalMs());
  }
  return G_SOURCE_REMOVE;
}

// BeginUpdate runs on the main thread before the worker exists, Replace on the worker, and
// FinishUpdate on the main thread again. The worker uses the window through a plain pointer, which
// holds because the destructor joins it.
gboolean UpgradeWindow::OnStartUpdate(gpointer self) {
  auto* upgrade = static_cast<UpgradeWindow*>(self);
  upgrade->replacing_ = true;
  upgrade->session_.BeginUpdate();
  upgrade->worker_ = std::thread([upgrade] {
    WorkerProgress progress(*upgrade);
    const ReplaceOutcome outcome = upgrade->session_.Replace(progress);
    // The outcome is copied into the call, as the worker's stack is gone by the time it runs.
    PostToMainLoop([upgrade, outcome] { upgrade->OnReplaced(outcome); });
  });
  return G_SOURCE_REMOVE;
}

void UpgradeWindow::OnReplaced(const ReplaceOutcome& outcome) {
  // Posting this call is the worker's last act, so the join hardly waits. It also leaves worker_
  // not joinable, as the destructor expects.
  worker_.join();
  replacing_ = false;
  // If this closes the window, window_ is null and the check below prevents a second destroy.
  session_.FinishUpdate(outcome);
  // A close asked for during the replacement takes effect now.
  if (closeRequested_ && window_) CloseWindow();
}

gboolean UpgradeWindow::OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer self) {
  auto* upgrade = static_cast<UpgradeWindow*>(self);
  Status("close requested");
  // FALSE lets GTK go on and destroy the window. TRUE, during a replacement, keeps it open, and
  // the wish is remembered for OnReplaced.
  if (!upgrade->replacing_) return FALSE;
  upgrade->closeRequested_ = true;
  return TRUE;
}

gboolean UpgradeWindow::OnLinkClick(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* upgrade = static_cast<UpgradeWindow*>(self);
  // Other buttons, or a click before an address is set, are passed on as not handled.
  if (event->button != 1 || upgrade->downloadAddress_.empty()) return FALSE;
  const bool opened = upgrade->session_.OpenDownloadLink();
  Status((opened ? "open " : "not opened ") + upgrade->downloadAddress_);
  return TRUE;
}

// Runs on realize because the GDK window that takes the cursor does not exist earlier.
void UpgradeWindow::OnLinkRealize(GtkWidget* widget, gpointer) {
  GdkDisplay* display = gtk_widget_get_display(widget);
  GdkCursor* hand = gdk_cursor_new_from_name(display, "pointer");
  gdk_window_set_cursor(gtk_widget_get_window(widget), hand);
  if (hand) g_object_unref(hand);
}

}  // namespace lira
