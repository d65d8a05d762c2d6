// Runs inside every web process: answers the preview's selection requests from the document of
// the page's main frame, and hands the selection to the preview's context menu.
#include <webkit2/webkit-web-extension.h>

#include <string>

#include "preview/engine/web_extension/visit_dom_reply.h"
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

gboolean OnUserMessage(WebKitWebPage* page, WebKitUserMessage* message, gpointer) {
  GVariant* request = webkit_user_message_get_parameters(message);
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

void OnPageCreated(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
  g_signal_connect(page, "user-message-received", G_CALLBACK(OnUserMessage), nullptr);
  g_signal_connect(page, "context-menu", G_CALLBACK(OnContextMenu), nullptr);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
  g_signal_connect(extension, "page-created", G_CALLBACK(OnPageCreated), nullptr);
}
