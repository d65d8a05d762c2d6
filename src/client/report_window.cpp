/*
 * Gives a client an X window that serves as the address for the preview's messages. The dispatcher
 * passes them to HandleMessage, which loads reports, releases sent blocks and hands on crash
 * notices through callbacks that may be left unset.
 */
#include "client/report_window.h"

#include <X11/Xutil.h>

#include "parentlink/ipc_message.h"
#include "parentlink/message_document.h"
#include "platform/crash_handler.h"

namespace lira {
namespace {

Window CreateClassedWindow(Display* display) {
  XSetWindowAttributes attributes{};
  // InputOnly and not mapped here, since the window is needed for its id and not for display.
  const Window window = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0,
                                      InputOnly, CopyFromParent, 0, &attributes);
  XClassHint hint{};
  char name[] = "lira-client";
  // XClassHint takes pointers to writable characters, so the constant is copied, its terminator
  // included.
  char className[sizeof kReportWindowClass];
  std::copy(std::begin(kReportWindowClass), std::end(kReportWindowClass), className);
  hint.res_name = name;
  hint.res_class = className;
  XSetClassHint(display, window, &hint);
  return window;
}

}  // namespace

TReportWindow::TReportWindow(MessageDispatcher& dispatcher)
    : dispatcher_(dispatcher),
      handle_(static_cast<WindowHandle>(CreateClassedWindow(dispatcher.GetDisplay()))) {
  dispatcher_.Register(handle_, [this](TMessage& message) { HandleMessage(message); });
  // Sends the queued requests now, so that the server knows the window before its handle is given
  // to another process.
  XFlush(dispatcher_.GetDisplay());
}

TReportWindow::~TReportWindow() {
  // Unregistered first, so that no message reaches the handler once the window is gone.
  dispatcher_.Unregister(handle_);
  XDestroyWindow(dispatcher_.GetDisplay(), handle_);
  XFlush(dispatcher_.GetDisplay());
}

void TReportWindow::HandleMessage(TMessage& message) {
  switch (message.Msg) {
    case CM_IPC_MESSAGE: {
      if (message.WParam != IPC_TAG_ACTION) return;
      TWebMailFormAction report;
      const bool read = LoadMessageDocument(
                            TIPCReceiveMessage::ReadUtf8(static_cast<std::int32_t>(message.LParam)),
                            report, nullptr)
                            .ok;
      // A block that could not be read as a document is dropped without a report.
      if (read && OnReport) OnReport(report);
      return;
    }
    case CM_IPC_RELEASE: {
      const bool wasOpen = TIPCSendMessage::ReleaseMapping(message.WParam);
      // Called for unknown handles too; wasOpen tells the two cases apart.
      if (OnRelease) OnRelease(message.WParam, wasOpen);
      return;
    }
    case CM_CRASH_NOTICE:
      if (OnCrashNotice) OnCrashNotice();
      return;
    default:
      return;
  }
}

}  // namespace lira
