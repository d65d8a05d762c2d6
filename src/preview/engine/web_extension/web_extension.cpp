// Runs inside every web process: answers the preview's selection requests from the document of
// the page's main frame, hands the selection to the preview's context menu, and keeps a mail's
// remote requests from the network while the preview asks it to.
#include <webkit2/webkit-web-extension.h>

#include <string>

#include "preview/engine/web_extension/remote_request_gate.h"
#include "preview/engine/web_extension/visit_dom_reply.h"
#include "preview/logic/remote_content_messages.h"
#include "preview/logic/visit_dom_messages.h"

namespace {

// Our reading runs in a script world of its own: it works while page scripts are off, and the
// page's scripts cannot replace what it calls.
constexpr char kReadSelection[] =
    "(function(){var s=document.getSelection();return s?s.toString():'';})()";

WebKitScriptWorld* ReaderWorld() {
  static WebKitScriptWorld* world = webkit_script_world_new_with_name("lira-selection-reader");
  return world;
}

std::string SelectedText(WebKitFrame* frame) {
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, ReaderWorld());
  if (!context) return {};
  std::string text;
  JSCValue* value = jsc_context_evaluate(context, kReadSelection, -1);
  if (value && jsc_value_is_string(value)) {
    gchar* utf8 = jsc_value_to_string(value);
    text = utf8;
    g_free(utf8);
  }
  jsc_context_clear_exception(context);
  if (value) g_object_unref(value);
  g_object_unref(context);
  return text;
}

// Deprecated without a successor: with site isolation the main frame may live in another process.
// WebKitGTK 4.1 keeps every frame of a page in its web process, so the page still has it here.
WebKitFrame* MainFrame(WebKitWebPage* page) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  return webkit_web_page_get_main_frame(page);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

// The rule a page starts with: the one the preview set last before this process started, so a
// page that moves to a new process keeps it.
struct RemoteRule {
  gboolean block = FALSE;
  gint32 load = 0;
};
RemoteRule initialRule;

bool ReadRemoteRule(GVariant* parameters, RemoteRule& rule) {
  if (parameters == nullptr || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ii)"))) {
    return false;
  }
  gint32 block = 0;
  g_variant_get(parameters, "(ii)", &block, &rule.load);
  rule.block = block != 0;
  return true;
}

lira::RemoteRequestGate& GateOf(WebKitWebPage* page) {
  return *static_cast<lira::RemoteRequestGate*>(g_object_get_data(G_OBJECT(page), "lira-gate"));
}

gboolean OnSendRequest(WebKitWebPage* page, WebKitURIRequest* request, WebKitURIResponse*,
                       gpointer) {
  const char* uri = webkit_uri_request_get_uri(request);
  const char* document = webkit_web_page_get_uri(page);
  lira::RemoteRequestGate& gate = GateOf(page);
  const lira::RemoteRequestGate::Verdict verdict =
      gate.Decide(uri ? uri : "", document ? document : "");
  if (verdict.firstBlocked) {
    webkit_web_page_send_message_to_view(
        page,
        webkit_user_message_new(lira::kMsgRemoteContentBlocked,
                                g_variant_new("(is)", gate.Load(), uri)),
        nullptr, nullptr, nullptr);
  }
  return verdict.cancel ? TRUE : FALSE;
}

gboolean OnUserMessage(WebKitWebPage* page, WebKitUserMessage* message, gpointer) {
  GVariant* request = webkit_user_message_get_parameters(message);
  if (g_strcmp0(webkit_user_message_get_name(message), lira::kMsgRemoteContent) == 0) {
    RemoteRule rule;
    if (ReadRemoteRule(request, rule)) GateOf(page).Set(rule.block, rule.load);
    return TRUE;
  }
  if (!lira::IsVisitDomRequest(webkit_user_message_get_name(message), request)) return FALSE;
  WebKitFrame* frame = MainFrame(page);
  if (!frame) return TRUE;
  GVariant* arguments =
      lira::VisitDomReplyArguments(request, [frame] { return SelectedText(frame); });
  webkit_user_message_send_reply(message,
                                 webkit_user_message_new(lira::kMsgVisitDomRet, arguments));
  return TRUE;
}

// The preview's menu needs the selected text, which only this process can read: it travels with
// the menu as its user data, a string.
gboolean OnContextMenu(WebKitWebPage* page, WebKitContextMenu* menu, gpointer, gpointer) {
  WebKitFrame* frame = MainFrame(page);
  const std::string selection = frame ? SelectedText(frame) : std::string();
  // A variant string must be valid UTF-8; a lone surrogate in the page's text must not abort us.
  gchar* valid = g_utf8_make_valid(selection.c_str(), static_cast<gssize>(selection.size()));
  webkit_context_menu_set_user_data(menu, g_variant_new_take_string(valid));
  return FALSE;
}

void DeleteGate(gpointer gate) { delete static_cast<lira::RemoteRequestGate*>(gate); }

void OnPageCreated(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
  auto* gate = new lira::RemoteRequestGate;
  gate->Set(initialRule.block, initialRule.load);
  g_object_set_data_full(G_OBJECT(page), "lira-gate", gate, DeleteGate);
  g_signal_connect(page, "send-request", G_CALLBACK(OnSendRequest), nullptr);
  g_signal_connect(page, "user-message-received", G_CALLBACK(OnUserMessage), nullptr);
  g_signal_connect(page, "context-menu", G_CALLBACK(OnContextMenu), nullptr);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(
    WebKitWebExtension* extension, GVariant* rule) {
  ReadRemoteRule(rule, initialRule);
  g_signal_connect(extension, "page-created", G_CALLBACK(OnPageCreated), nullptr);
}
