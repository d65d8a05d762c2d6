// The C API: each entry point turns the C++ client's results into status codes, and no
// exception leaves it.
#include "client/hosting/hosted_preview.h"
#include "client/hosting/lira/preview.h"
#include "client/hosting/preview_config.h"
#include "client/hosting/report_view.h"
#include "textutil/encoding.h"

// The handle behind the C API: the hosted preview, the caller's callback with its data, and a flag
// that is true while lira_preview_dispatch runs. That flag decides who frees the handle:
// lira_preview_close when it is false, the running dispatch when it is true.
struct lira_preview {
  lira::HostedPreview host;
  lira_preview_report_fn onReport = nullptr;
  void* userData = nullptr;
  bool dispatching = false;
};

namespace {

// Runs `work` (true: done) and maps its outcome and any exception to a status.
template <typename Work>
int Guarded(lira_preview* preview, lira_preview_status failure, Work&& work) {
  // Tested before `work` runs, so the lambdas passed in may use the handle without a check of
  // their own.
  if (!preview) return LIRA_PREVIEW_ERROR_ARGUMENT;
  try {
    return work() ? LIRA_PREVIEW_OK : failure;
  } catch (...) {
    return LIRA_PREVIEW_ERROR_INTERNAL;
  }
}

// The view is held by value and dies on return, which is why a report's texts last only as long as
// the callback. Once closing has begun nothing more is delivered, even if a message still arrives.
void Deliver(lira_preview* preview, lira::ReportView view) {
  if (preview->onReport && !preview->host.Closing())
    preview->onReport(&view.Get(), preview->userData);
}

// Needs no Ready() test: RequestContent keeps the request until the preview announces its window,
// and a newer one replaces it. After a close inside the callback it returns false, which becomes
// LIRA_PREVIEW_ERROR_SEND.
int SendContent(lira_preview* preview, const char* text, lira::BrowserAction code) {
  if (!text) return LIRA_PREVIEW_ERROR_ARGUMENT;
  return Guarded(preview, LIRA_PREVIEW_ERROR_SEND, [&] {
    lira::ActionRecord action;
    action.DoAction = code;
    // HTML stays in UTF-8 as given, while an address is converted to the record's UTF-16 text.
    if (code == lira::BrowserAction::baDisplayHTML) {
      action.DirectHTML = text;
    } else {
      action.UrlToNavigate = lira::FromUtf8(text);
    }
    return preview->host.RequestContent(std::move(action));
  });
}

// Sends an action that can't be kept for later, so it is refused until the preview is ready.
// `fill` runs before this returns, so `value` may point to a caller's local or parameter.
int SendAction(lira_preview* preview, lira::BrowserAction code,
               void (*fill)(lira::ActionRecord&, const void*) = nullptr,
               const void* value = nullptr) {
  if (!preview) return LIRA_PREVIEW_ERROR_ARGUMENT;
  if (!preview->host.Ready()) return LIRA_PREVIEW_ERROR_NOT_READY;
  return Guarded(preview, LIRA_PREVIEW_ERROR_SEND, [&] {
    lira::ActionRecord action;
    action.DoAction = code;
    if (fill) fill(action, value);
    return preview->host.Send(action);
  });
}

}  // namespace

extern "C" {

void lira_preview_config_init(lira_preview_config* config) {
  if (!config) return;
  *config = lira_preview_config{};
  // Zeroing has already chosen the rest: remote content loads (0), and a NULL program means the
  // installed one.
  config->view_mode = LIRA_PREVIEW_VIEW_PREVIEW;
}

int lira_preview_start(const lira_preview_config* config, lira_preview_report_fn on_report,
                       void* user_data, lira_preview** out) {
  // On this error `*out` is left untouched; on later failures it is NULL.
  if (!config || !out || config->parent_window == 0) return LIRA_PREVIEW_ERROR_ARGUMENT;
  *out = nullptr;
  try {
    auto preview = std::make_unique<lira_preview>();
    if (!preview->host.Connected()) return LIRA_PREVIEW_ERROR_DISPLAY;
    preview->onReport = on_report;
    preview->userData = user_data;
    // The handlers keep this raw pointer. It stays valid after release(), which gives up ownership
    // without moving the object, and the handlers live in the host inside that same object.
    lira_preview* self = preview.get();
    const bool started = preview->host.Start(
        lira::PreviewProgramOf(*config), lira::ConfigRecordOf(*config),
        [self](const lira::ActionRecord& report) { Deliver(self, lira::ReportView(report)); },
        [self] { Deliver(self, lira::ReportView::Crash()); });
    // Leaving here lets the unique_ptr destroy the half-started handle, so the caller has nothing
    // to close.
    if (!started) return LIRA_PREVIEW_ERROR_START;
    *out = preview.release();
    return LIRA_PREVIEW_OK;
  } catch (...) {
    return LIRA_PREVIEW_ERROR_INTERNAL;
  }
}

int lira_preview_connection_fd(const lira_preview* preview) {
  return preview ? preview->host.ConnectionFd() : -1;
}

int lira_preview_dispatch(lira_preview* preview) {
  if (!preview) return LIRA_PREVIEW_ERROR_ARGUMENT;
  // A nested call from the callback does nothing and reports success; the outer loop goes on with
  // the waiting messages. Otherwise the inner call could free the handle the outer one still uses.
  if (preview->dispatching) return LIRA_PREVIEW_OK;
  preview->dispatching = true;
  const int status = Guarded(preview, LIRA_PREVIEW_ERROR_INTERNAL, [&] {
    preview->host.Dispatch();
    return true;
  });
  preview->dispatching = false;
  // Closing() is true here when the callback called lira_preview_close, which left the freeing to
  // this point, after the host's loop has ended. The status of the run is dropped, since the
  // caller must now forget the handle.
  if (preview->host.Closing()) {
    delete preview;
    return LIRA_PREVIEW_ERROR_CLOSED;
  }
  return status;
}

int lira_preview_show_html(lira_preview* preview, const char* html) {
  return SendContent(preview, html, lira::BrowserAction::baDisplayHTML);
}

int lira_preview_show_url(lira_preview* preview, const char* url) {
  return SendContent(preview, url, lira::BrowserAction::baNavigate);
}

int lira_preview_go_back(lira_preview* preview) {
  return SendAction(preview, lira::BrowserAction::baPrior);
}

int lira_preview_go_forward(lira_preview* preview) {
  return SendAction(preview, lira::BrowserAction::baNext);
}

int lira_preview_refresh(lira_preview* preview) {
  return SendAction(preview, lira::BrowserAction::baRefresh);
}

int lira_preview_stop(lira_preview* preview) {
  return SendAction(preview, lira::BrowserAction::baStop);
}

int lira_preview_set_zoom(lira_preview* preview, int percent) {
  return SendAction(
      preview, lira::BrowserAction::baSetZoom,
      [](lira::ActionRecord& action, const void* value) {
        action.ZoomPercent = *static_cast<const int*>(value);
      },
      &percent);
}

int lira_preview_highlight(lira_preview* preview, const char* text) {
  if (!text) return LIRA_PREVIEW_ERROR_ARGUMENT;
  // Unlike content, the text is not kept for a preview that isn't ready: the call answers
  // LIRA_PREVIEW_ERROR_NOT_READY.
  return SendAction(
      preview, lira::BrowserAction::baSearchAndHighlight,
      [](lira::ActionRecord& action, const void* value) {
        action.HighlightText = lira::FromUtf8(static_cast<const char*>(value));
      },
      text);
}

int lira_preview_request_selection(lira_preview* preview) {
  return SendAction(preview, lira::BrowserAction::baGetSelectedHtml);
}

int lira_preview_move_to(lira_preview* preview, unsigned long parent_window) {
  if (parent_window == 0) return LIRA_PREVIEW_ERROR_ARGUMENT;
  // A null handle passes this test on purpose and gets its argument error from Guarded.
  if (preview && !preview->host.Ready()) return LIRA_PREVIEW_ERROR_NOT_READY;
  return Guarded(preview, LIRA_PREVIEW_ERROR_SEND, [&] {
    return preview->host.MoveTo(static_cast<lira::WindowHandle>(parent_window));
  });
}

int lira_preview_process_id(const lira_preview* preview) {
  return preview ? preview->host.ProcessId() : -1;
}

void lira_preview_close(lira_preview* preview) {
  if (!preview) return;
  try {
    preview->host.RequestClose();
  } catch (...) {
    // The process is killed with the handle below all the same.
  }
  // During a dispatch the host's code is still on the stack, so the handle must outlive this call;
  // RequestClose has set Closing(), which ends the loop. Otherwise the delete runs the host's
  // destructor, which may block for up to 2000 ms while the process ends.
  if (!preview->dispatching) delete preview;
}

const char* lira_preview_status_text(int status) {
  switch (status) {
    case LIRA_PREVIEW_OK:
      return "done";
    case LIRA_PREVIEW_ERROR_ARGUMENT:
      return "a required argument is missing (a handle, a text or the parent window)";
    case LIRA_PREVIEW_ERROR_DISPLAY:
      return "no X display could be opened: is DISPLAY set?";
    case LIRA_PREVIEW_ERROR_START:
      return "the preview program could not be started";
    case LIRA_PREVIEW_ERROR_NOT_READY:
      return "the preview has not announced itself yet: wait for its ready report";
    case LIRA_PREVIEW_ERROR_SEND:
      return "the message could not be written to shared memory or posted";
    case LIRA_PREVIEW_ERROR_CLOSED:
      return "the preview was closed and its handle freed";
    case LIRA_PREVIEW_ERROR_INTERNAL:
      return "the library failed inside (out of memory?)";
    default:
      return "unknown status";
  }
}

}  // extern "C"
