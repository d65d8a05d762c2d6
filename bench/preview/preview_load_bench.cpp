// How long lirabox takes to show a mail, beside a bare WebKitGTK view in the same run.
//
// Both sides are timed the same way: from handing over the HTML (lirabox: posting
// CM_IPC_MESSAGE with baDisplayHTML; bare view: webkit_web_view_load_html) until a fixed-position
// marker that closes the document is on the screen. The marker can only be painted once the whole
// document has been parsed, so the time covers the main frame's load (no sub-resources) and its
// first paint. Each load uses a new marker colour, so a stale picture never counts. The screen is
// read through XGetImage every millisecond on both sides alike.
//
// Run: scripts/with-display.sh build/bin/preview_load_bench
#include <benchmark/benchmark.h>
// clang-format off
#include <gtk/gtk.h>
#include <gdk/gdkx.h>
#include <webkit2/webkit2.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on

#include <chrono>
#include <memory>
#include <string>

#include "bench_mail.h"
#include "client/preview_client.h"
#include "platform/x_connection.h"
#include "textutil/encoding.h"

namespace lira {
namespace {

using bench::MailHtml;

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 600;
constexpr int kHeight = 400;
constexpr auto kTimeout = 120s;

// Alternating marker colours, one per load of a view, so that its previous picture never counts.
std::uint32_t NextMarker(bool& odd) {
  odd = !odd;
  return odd ? 0xFF00FF : 0x00FFFF;
}

// The bench plays the mail client (its own connection and windows) and hosts the bare view (on
// GDK's connection); one loop serves both.
class Stage {
 public:
  Stage() : dispatcher_(client_display_.Get()), client_(dispatcher_) {
    client_.onReport = [this](const ActionRecord& report) {
      if (report.DoAction == BrowserAction::baResetHandle) ready_ = true;
    };
  }

  bool Start() {
    Display* display = client_display_.Get();
    if (display == nullptr) return false;
    parent_ = bench::NewParent(display, kWidth, kHeight);
    ConfigRecord config;
    config.ViewMode = PreviewMode::vmPreview;
    config.ParentWindow = static_cast<std::uint32_t>(parent_);
    ActionRecord none;
    if (!client_.Start(LIRABOX_PATH, config, none)) return false;

    bare_window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(bare_window_), kWidth, kHeight);
    gtk_window_move(GTK_WINDOW(bare_window_), kWidth + 20, 0);
    WebKitSettings* settings = webkit_settings_new_with_settings(
        "enable-javascript-markup", FALSE, "enable-dns-prefetching", FALSE, nullptr);
    view_ = WEBKIT_WEB_VIEW(webkit_web_view_new_with_settings(settings));
    g_object_unref(settings);
    gtk_container_add(GTK_CONTAINER(bare_window_), GTK_WIDGET(view_));
    gtk_widget_show_all(bare_window_);
    return Pump([this] { return ready_ && gtk_widget_get_mapped(bare_window_); });
  }

  // Seconds from handing over the HTML until its marker is on the screen; negative on time-out.
  double ShowInLirabox(std::size_t bytes) {
    const std::uint32_t marker = NextMarker(liraboxMarker_);
    ActionRecord action;
    action.DoAction = BrowserAction::baDisplayHTML;
    action.DirectHTML = MailHtml(bytes, marker);
    const auto start = Clock::now();
    if (!client_.Send(action)) return -1;
    sendSeconds_ = std::chrono::duration<double>(Clock::now() - start).count();
    return Elapsed(start, parent_, marker);
  }

  // How long the client took to write and post the last message.
  double SendSeconds() const { return sendSeconds_; }

  double ShowInBareView(std::size_t bytes) {
    const std::uint32_t marker = NextMarker(bareMarker_);
    const std::string html = MailHtml(bytes, marker);
    const auto start = Clock::now();
    webkit_web_view_load_html(view_, html.c_str(), "about:blank");
    return Elapsed(start, GDK_WINDOW_XID(gtk_widget_get_window(bare_window_)), marker);
  }

 private:
  template <typename Done>
  bool Pump(Done done) {
    const auto deadline = Clock::now() + kTimeout;
    while (!done()) {
      if (Clock::now() > deadline) return false;
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
      dispatcher_.ProcessEvents(1ms);
    }
    return true;
  }

  double Elapsed(Clock::time_point start, Window window, std::uint32_t marker) {
    if (!Pump([&] { return bench::ShowsMarker(client_display_.Get(), window, 0, 0, marker); }))
      return -1;
    return std::chrono::duration<double>(Clock::now() - start).count();
  }

  XConnection client_display_;
  MessageDispatcher dispatcher_;
  PreviewClient client_;
  Window parent_ = 0;
  bool ready_ = false;
  double sendSeconds_ = 0;
  bool liraboxMarker_ = false;
  bool bareMarker_ = false;
  GtkWidget* bare_window_ = nullptr;
  WebKitWebView* view_ = nullptr;
};

Stage* TheStage() {
  static std::unique_ptr<Stage> stage = [] {
    auto made = std::make_unique<Stage>();
    if (!made->Start()) made.reset();
    return made;
  }();
  return stage.get();
}

// Each iteration shows the mail in lirabox and then in the bare view, so both meet the same
// machine load; the iteration's time is lirabox's, the bare view's mean and the ratio are
// counters, and so is the client's own part (writing the message document into a block and
// posting it).
void BM_ShowMail(benchmark::State& state) {
  Stage* stage = TheStage();
  if (stage == nullptr) {
    state.SkipWithError("the preview or the bare view did not start");
    return;
  }
  const auto bytes = static_cast<std::size_t>(state.range(0));
  // Warm-up: the first load of a size fills the engines' caches.
  stage->ShowInLirabox(bytes);
  stage->ShowInBareView(bytes);
  double lirabox = 0;
  double send = 0;
  double bare = 0;
  for (auto _ : state) {
    const double inLirabox = stage->ShowInLirabox(bytes);
    const double inBareView = stage->ShowInBareView(bytes);
    if (inLirabox < 0 || inBareView < 0) {
      state.SkipWithError("the mail was not shown in time");
      return;
    }
    state.SetIterationTime(inLirabox);
    lirabox += inLirabox;
    send += stage->SendSeconds();
    bare += inBareView;
  }
  const auto runs = static_cast<double>(state.iterations());
  state.counters["lirabox_ms"] = lirabox / runs * 1000;
  state.counters["client_send_ms"] = send / runs * 1000;
  state.counters["bare_view_ms"] = bare / runs * 1000;
  state.counters["ratio"] = lirabox / bare;
}

constexpr std::int64_t kSmallMail = 100 * 1024;
constexpr std::int64_t kLargeMail = 2 * 1024 * 1024;

BENCHMARK(BM_ShowMail)
    ->Arg(kSmallMail)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowMail)
    ->Arg(kLargeMail)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lira

int main(int argc, char** argv) {
  lira::InstallXErrorHandler();
  gtk_init(&argc, &argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
