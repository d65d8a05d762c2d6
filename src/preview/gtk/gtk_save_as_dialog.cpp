/*
 * Builds a modal save dialog for each call, seeded with the proposal's name and filter, runs it in
 * a nested main loop and turns the accepted path into UTF-16. A cancelled or closed dialog, or one
 * that yields no path, gives an empty optional. When the test variable holds a path, an idle
 * callback answers in the user's place, and the result then takes the same route as a user's
 * choice.
 */
#include "preview/gtk/gtk_save_as_dialog.h"

#include <cstdlib>
#include <string>

#include "textutil/encoding.h"

namespace lira {
namespace {

constexpr char kTitle[] = "Save As";

void AddFilter(GtkFileChooser* chooser, const SaveAsProposal& proposal) {
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, ToUtf8(proposal.filterName).c_str());
  gtk_file_filter_add_pattern(filter, ToUtf8(proposal.filterMask).c_str());
  gtk_file_chooser_add_filter(chooser, filter);
}

// The test hook: picks `file` and confirms, once the dialog runs.
void AnswerWith(GtkWidget* dialog, const char* file) {
  gchar* folder = g_path_get_dirname(file);
  gchar* name = g_path_get_basename(file);
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), folder);
  gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), name);
  g_free(folder);
  g_free(name);
  // The question before replacing a file is answered with yes as well.
  g_signal_connect(dialog, "confirm-overwrite", G_CALLBACK(+[](GtkFileChooser*, gpointer) {
                     return GTK_FILE_CHOOSER_CONFIRMATION_ACCEPT_FILENAME;
                   }),
                   nullptr);
  // The response has to arrive while gtk_dialog_run is listening, so it waits for an idle turn of
  // that loop; the source's own reference keeps the dialog valid until then.
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      +[](gpointer data) -> gboolean {
        gtk_dialog_response(GTK_DIALOG(data), GTK_RESPONSE_ACCEPT);
        return G_SOURCE_REMOVE;
      },
      g_object_ref(dialog), g_object_unref);
}

// The dialog confirmed overwriting the name as typed; the default extension is added only where
// that replaces nothing.
std::u16string ChosenFile(const gchar* typed, const SaveAsProposal& proposal) {
  std::u16string file = FromUtf8(typed);
  std::u16string extended = WithDefaultExtension(file, proposal.defaultExt);
  // If "/tmp/a" would become "/tmp/a.htm" and that exists, the overwrite question covered "/tmp/a"
  // alone, so "/tmp/a" is returned as typed.
  if (extended != file && g_file_test(ToUtf8(extended).c_str(), G_FILE_TEST_EXISTS)) return file;
  return extended;
}

}  // namespace

std::optional<std::u16string> GtkSaveAsDialog::Run(const SaveAsProposal& proposal) {
  GtkWidget* top = gtk_widget_get_toplevel(owner_);
  // For an owner outside any window GTK returns the topmost widget, which is no window; the dialog
  // then has no parent.
  GtkWindow* parent = GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
  GtkWidget* dialog =
      gtk_file_chooser_dialog_new(kTitle, parent, GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                  GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  gtk_file_chooser_set_current_name(chooser, ToUtf8(proposal.fileName).c_str());
  AddFilter(chooser, proposal);
  const char* answer = std::getenv(kSaveAsAnswerVariable);
  // Comes after the proposed name is set, so that the answer's name replaces it.
  if (answer != nullptr && *answer != '\0') AnswerWith(dialog, answer);

  std::optional<std::u16string> chosen;
  if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
    if (gchar* file = gtk_file_chooser_get_filename(chooser)) {
      chosen = ChosenFile(file, proposal);
      g_free(file);
    }
  }
  gtk_widget_destroy(dialog);
  return chosen;
}

}  // namespace lira
