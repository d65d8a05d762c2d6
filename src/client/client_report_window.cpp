/*
 * Receives the preview host's messages on an unmapped X window and turns them into callbacks. The
 * constructor creates the window with the expected class and registers HandleMessage with the
 * dispatcher; the destructor undoes both in reverse order. HandleMessage tells action reports,
 * release notices and crash notices apart by message number, and calls the matching handler if one
 * is set.
 */
#include "client/client_report_window.h"

#include <X11/Xutil.h>

#include "parentlink/ipc_message.h"
#include "parentlink/wire/message_document.h"
#include "platform/crash_handler.h"

namespace lira {
namespace {

Window CreateClassedWindow(Display* display) {
  XSetWindowAttributes attributes{};
  // X requires depth 0 and border width 0 for an InputOnly window, and refuses other values with
  // BadMatch.
  const Window window = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0,
                                      InputOnly, CopyFromParent, 0, &attributes);
  XClassHint hint{};
  char name[] = "lira-client";
  char className[sizeof kReportWindowClass];
  // XClassHint takes pointers to non-const char, so the constant is copied, terminating NUL
  // included, into a writable array.
  std::copy(std::begin(kReportWindowClass), std::end(kReportWindowClass), className);
  hint.res_name = name;
  hint.res_class = className;
  XSetClassHint(display, window, &hint);
  return window;
}

}  // namespace

ClientReportWindow::ClientReportWindow(MessageDispatcher& dispatcher)
    : dispatcher_(dispatcher),
      handle_(static_cast<WindowHandle>(CreateClassedWindow(dispatcher.GetDisplay()))) {
  dispatcher_.Register(handle_, [this](const WindowMessage& message) { HandleMessage(message); });
  // Sends the buffered requests now, rather than whenever the event loop next does.
  XFlush(dispatcher_.GetDisplay());
}

ClientReportWindow::~ClientReportWindow() {
  // The registered handler holds this, so it has to go before the object does.
  dispatcher_.Unregister(handle_);
  XDestroyWindow(dispatcher_.GetDisplay(), handle_);
  XFlush(dispatcher_.GetDisplay());
}

void ClientReportWindow::HandleMessage(const WindowMessage& message) {
  switch (message.number) {
    case CM_IPC_MESSAGE: {
      if (message.wParam != IPC_TAG_ACTION) return;
      ActionRecord report;
      const bool read =
          LoadMessageDocument(IpcMessageReader::ReadUtf8(static_cast<std::int32_t>(message.lParam)),
                              report, nullptr)
              .ok;
      // A document that fails to load is dropped without a callback.
      if (read && onReport) onReport(report);
      return;
    }
    case CM_IPC_RELEASE: {
      // The block is released even when no onRelease handler is set.
      const bool wasOpen = IpcMessageSender::ReleaseMapping(message.wParam);
      if (onRelease) onRelease(message.wParam, wasOpen);
      return;
    }
    case CM_CRASH_NOTICE:
      if (onCrashNotice) onCrashNotice();
      return;
    default:
      return;
  }
}

}  // namespace lira
