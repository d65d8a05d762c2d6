/*
 * Fills the engine's context menu with the entries BuildContextMenu chooses for the spot clicked,
 * and runs the one picked. The "context-menu" signal leads to Fill, which keeps the context and
 * gives each command an action carrying its id; activation passes both to RunContextMenuCommand,
 * which is handed this same object to act on. The leash must outlive the object, because the
 * downloader's start callback holds a reference to it.
 */
#include "preview/gtk/webkit_context_menu.h"

#include <webkit2/webkit2.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "preview/gtk/gtk_save_as_dialog.h"
#include "preview/gtk/page_source_window.h"
#include "preview/gtk/webkit_leash.h"
#include "preview/gtk/webkit_resource_downloader.h"
#include "preview/logic/context_menu_model.h"
#include "textutil/encoding.h"

namespace lira {
namespace {

// A null from the engine becomes an empty string, so callers need no check.
std::u16string Utf8Or(const gchar* text) { return FromUtf8(text != nullptr ? text : ""); }

// The selected text, which the web-process extension attaches to the menu.
std::u16string SelectionOf(WebKitContextMenu* menu) {
  GVariant* data = webkit_context_menu_get_user_data(menu);
  // Without attached data, or with data of another type, the selection counts as empty;
  // g_variant_get_string accepts string types only.
  if (data == nullptr || !g_variant_is_of_type(data, G_VARIANT_TYPE_STRING)) return {};
  return FromUtf8(g_variant_get_string(data, nullptr));
}

ContextMenuContext ContextOf(WebKitContextMenu* menu, WebKitHitTestResult* hit) {
  ContextMenuContext context;
  context.selectionText = SelectionOf(menu);
  context.isLink = webkit_hit_test_result_context_is_link(hit);
  context.isImage = webkit_hit_test_result_context_is_image(hit);
  // Either source is enough: attached text counts even when the hit test reports no selection, and
  // a reported selection counts even when no text came with it.
  context.hasSelection =
      webkit_hit_test_result_context_is_selection(hit) || !context.selectionText.empty();
  // An image inside a link sets both flags and so fills both addresses; an address whose flag is
  // off stays empty.
  if (context.isLink) context.linkUrl = Utf8Or(webkit_hit_test_result_get_link_uri(hit));
  if (context.isImage) context.sourceUrl = Utf8Or(webkit_hit_test_result_get_image_uri(hit));
  return context;
}

void LogMenu(const std::vector<ContextMenuEntry>& entries) {
  const char* path = std::getenv(kMenuLogVariable);
  if (path == nullptr || *path == '\0') return;
  std::string text;
  for (const ContextMenuEntry& entry : entries) {
    // The + binds tighter than the ?:, so a separator gives "-" alone and an entry with id 3 and
    // label "Copy" gives "3 Copy".
    text += entry.separator ? "-" : std::to_string(entry.id) + " " + ToUtf8(entry.label);
    text += '\n';
  }
  std::ofstream(path, std::ios::app | std::ios::binary) << text << '\n';
}

class WebKitContextMenuCommands final : public IContextMenuActions {
 public:
  WebKitContextMenuCommands(WebKitWebView* view, WebKitLeash& leash,
                            std::function<void(const std::u16string&)> translate)
      : view_(WEBKIT_WEB_VIEW(g_object_ref(view))),
        translate_(std::move(translate)),
        dialog_(GTK_WIDGET(view)),
        // Our own downloads must pass the leash, which refuses every download the page starts.
        downloader_(view, [&leash](const std::string& uri) { leash.DownloadOwn(uri); }) {
    g_signal_connect(view_, "context-menu", G_CALLBACK(OnContextMenu), this);
  }

  // A menu may still hold an action after our reference is gone, so the handlers must be
  // disconnected too, or a late pick would call into a destroyed object. The view is released
  // last, since ours may be its final reference.
  ~WebKitContextMenuCommands() override {
    ForgetMenuActions();
    g_signal_handlers_disconnect_by_data(view_, this);
    g_object_unref(view_);
  }

  WebKitContextMenuCommands(const WebKitContextMenuCommands&) = delete;
  WebKitContextMenuCommands& operator=(const WebKitContextMenuCommands&) = delete;

  void EngineCopy() override {
    webkit_web_view_execute_editing_command(view_, WEBKIT_EDITING_COMMAND_COPY);
  }
  void EngineViewSource() override { ShowPageSource(view_); }
  void CopyLinkToClipboard(const std::u16string& linkUrl) override {
    // GTK copies the text, so the temporary string may end with this statement; -1 has it measure
    // the length itself.
    gtk_clipboard_set_text(gtk_widget_get_clipboard(GTK_WIDGET(view_), GDK_SELECTION_CLIPBOARD),
                           ToUtf8(linkUrl).c_str(), -1);
  }
  void SaveResourceAs(const std::u16string& sourceUrl) override {
    // The qualifier is needed: inside the class the bare name finds this method, which hides the
    // free function.
    lira::SaveResourceAs(sourceUrl, dialog_, downloader_);
  }
  void TranslateText(const std::u16string& selectionText) override { translate_(selectionText); }

 private:
  static gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*,
                                WebKitHitTestResult* hit, gpointer self) {
    static_cast<WebKitContextMenuCommands*>(self)->Fill(menu, hit);
    return FALSE;  // the engine shows the menu, now ours
  }

  static void OnActivate(GSimpleAction* action, GVariant*, gpointer self) {
    auto* commands = static_cast<WebKitContextMenuCommands*>(self);
    const int id = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(action), "lira-command"));
    // The context is the menu's own: a command may open another menu before it returns.
    const ContextMenuContext context = commands->context_;
    RunContextMenuCommand(id, context, *commands);
  }

  void Fill(WebKitContextMenu* menu, WebKitHitTestResult* hit) {
    context_ = ContextOf(menu, hit);
    const std::vector<ContextMenuEntry> entries = BuildContextMenu(context_);
    // Actions of the previous menu go before NewItem adds this one's, so menuActions_ holds the
    // latest menu only.
    ForgetMenuActions();
    webkit_context_menu_remove_all(menu);
    for (const ContextMenuEntry& entry : entries) {
      // Items arrive with a floating reference that the menu takes over, so nothing is released
      // here.
      webkit_context_menu_append(
          menu, entry.separator ? webkit_context_menu_item_new_separator() : NewItem(entry));
    }
    LogMenu(entries);
  }

  WebKitContextMenuItem* NewItem(const ContextMenuEntry& entry) {
    const std::string name = "lira-command-" + std::to_string(entry.id);
    GSimpleAction* action = g_simple_action_new(name.c_str(), nullptr);
    g_object_set_data(G_OBJECT(action), "lira-command", GINT_TO_POINTER(entry.id));
    g_signal_connect(action, "activate", G_CALLBACK(OnActivate), this);
    // Keeps the reference from g_simple_action_new until ForgetMenuActions drops it.
    menuActions_.push_back(action);
    return webkit_context_menu_item_new_from_gaction(G_ACTION(action), ToUtf8(entry.label).c_str(),
                                                     nullptr);
  }

  void ForgetMenuActions() {
    for (GSimpleAction* action : menuActions_) {
      g_signal_handlers_disconnect_by_data(action, this);
      g_object_unref(action);
    }
    menuActions_.clear();
  }

  WebKitWebView* view_;
  std::function<void(const std::u16string&)> translate_;
  // Written when a menu opens and read when an item is picked, so a command acts on what the menu
  // was opened on.
  ContextMenuContext context_;
  std::vector<GSimpleAction*> menuActions_;
  GtkSaveAsDialog dialog_;
  WebKitResourceDownloader downloader_;
};

}  // namespace

std::unique_ptr<IContextMenuActions> AttachWebKitContextMenu(
    WebKitWebView* view, WebKitLeash& leash,
    std::function<void(const std::u16string& selection)> translate) {
  return std::make_unique<WebKitContextMenuCommands>(view, leash, std::move(translate));
}

}  // namespace lira
