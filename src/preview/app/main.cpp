// lirabox: the mail client's HTML preview, and the program the engine would start for its own
// processes.
//   lirabox [ParentWindow:<window>] [IPCHandle:<window>] [MapID:<block>]
#include <gtk/gtk.h>

#include <cstdlib>
#include <span>
#include <string>
#include <utility>

#include "parentlink/ipc_message.h"
#include "parentlink/watch_thread.h"
#include "platform/crash_handler.h"
#include "platform/crash_log.h"
#include "platform/debugger.h"
#include "platform/files/local_file.h"
#include "platform/gdk_message_pump.h"
#include "platform/main_loop_post.h"
#include "platform/x11_toolkit.h"
#include "platform/x_connection.h"
#include "preview/conductor/preview_form.h"
#include "preview/engine/engine_app.h"
#include "preview/gtk/gtk_preview_window.h"
#include "preview/logic/command_line.h"

namespace {

constexpr char kCrashLogName[] = "lirabox-crash.log";

void RunPreview(lira::CommandLine line) {
  lira::MessageDispatcher dispatcher(lira::GdkXDisplay());
  lira::GdkMessagePump pump(dispatcher);
  lira::GtkPreviewWindow window(dispatcher, *lira::TheEngine);
  const auto timers = lira::MakeMainLoopTimerFactory();

  lira::PreviewFormServices services;
  services.windows = &window;
  services.browsers = &window;
  services.timers = timers.get();
  services.dispatcher = &dispatcher;
  services.watchdogs = lira::MakeWatchThreads();
  services.terminate = [] { lira::WatchThread::TerminateOwnProcess(); };
  services.content = {
      .whenIdle = lira::RunAfterPendingEvents,
      .fileExists = [](const std::u16string& path) { return lira::FileExists(path); }};
  lira::PreviewForm form(std::move(services));
  form.Start({.startMessage = std::move(line.startMessage),
              .parentWindow = line.parentWindow,
              .reportWindow = line.reportWindow});
  gtk_main();
}

bool Run(std::span<const char* const> args) {
  if (!lira::TheEngine->StartMainProcess(args)) return false;  // one of the engine's processes
  if (args.size() <= 1) return false;
  lira::CommandLine line = lira::ParseCommandLine(args, &lira::IpcMessageReader::ReadUtf8);
  if (!lira::ShouldRun(line, lira::IsTracedByDebugger())) return false;
  RunPreview(std::move(line));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Opened now: the crash handler may only write.
  lira::InstallCrashHandler(lira::OpenCrashLog(
      lira::CrashLogFolder(std::getenv("XDG_STATE_HOME"), g_get_home_dir()), kCrashLogName));
  // Before GTK opens its connection, so that no X error on a vanished window ends the process.
  lira::InstallXErrorHandler();
  // Without arguments the process ends at once, display or not.
  if (argc > 1 && !lira::InitGtkOnX11("lirabox", nullptr, nullptr)) return 1;
  lira::CreateTheEngine();
  try {
    Run(std::span<const char* const>(argv, static_cast<std::size_t>(argc)));
  } catch (...) {
    lira::TheEngine.reset();
    throw;
  }
  lira::TheEngine.reset();
  return 0;
}
