/*
 * Opens a document through GIO's application registry, with GTK's chooser as the fallback. The
 * default application is tried first; a missing type, a missing application or a failed launch all
 * lead to the dialog. Both ways start the application through LaunchWith, but the dialog does so
 * later, from its response signal, so its true result doesn't say that the file was opened.
 */
#include "platform/file_opener.h"

#include <gtk/gtk.h>

#include "platform/files/local_file.h"
#include "textutil/encoding.h"

namespace lira {
namespace {

bool LaunchWith(GAppInfo* app, GFile* file) {
  // A one-element list on the stack, needed only during the launch call.
  GList files{};
  files.data = file;
  GError* error = nullptr;
  const gboolean started = g_app_info_launch(app, &files, nullptr, &error);
  g_clear_error(&error);
  return started;
}

void OnChooserResponse(GtkDialog* dialog, gint response, gpointer data) {
  auto* file = static_cast<GFile*>(data);
  if (response == GTK_RESPONSE_OK) {
    g_autoptr(GAppInfo) app = gtk_app_chooser_get_app_info(GTK_APP_CHOOSER(dialog));
    if (app != nullptr) LaunchWith(app, file);
  }
  // Must come last: destroying the dialog drops its handler and with it the reference behind
  // `file`.
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

}  // namespace

bool OpenWithDefaultApp(std::u16string_view fileName) {
  if (!FileExists(fileName) || IsProgramFile(fileName)) return false;
  g_autoptr(GFile) file = g_file_new_for_path(ToUtf8(fileName).c_str());
  g_autoptr(GFileInfo) info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                                G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
  const char* type = info ? g_file_info_get_content_type(info) : nullptr;
  // FALSE also accepts applications that take only local paths, not URIs.
  g_autoptr(GAppInfo) app = type ? g_app_info_get_default_for_type(type, FALSE) : nullptr;
  if (app != nullptr && LaunchWith(app, file)) return true;
  return ShowOpenWithDialog(fileName);
}

bool ShowOpenWithDialog(std::u16string_view fileName) {
  if (fileName.empty() || gdk_display_get_default() == nullptr) return false;
  GFile* file = g_file_new_for_path(ToUtf8(fileName).c_str());
  GtkWidget* dialog = gtk_app_chooser_dialog_new(nullptr, GtkDialogFlags{}, file);
  // The dialog's response handler owns the file reference until the dialog is gone.
  g_signal_connect_data(
      dialog, "response", G_CALLBACK(OnChooserResponse), file,
      [](gpointer data, GClosure*) { g_object_unref(data); }, G_CONNECT_DEFAULT);
  gtk_widget_show(dialog);
  return true;
}

}  // namespace lira
