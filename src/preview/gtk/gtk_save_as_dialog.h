// "Save As..." asks for the file with GTK's save dialog, modal over the preview's window.
#pragma once

#include <gtk/gtk.h>

#include "preview/logic/save_resource.h"

namespace lira {

// Environment variable for tests: when set to a path, the dialog is shown and then answered
// with that file at once, as if the user had chosen it and agreed to replace it. Unset, the user
// answers.
inline constexpr char kSaveAsAnswerVariable[] = "LIRABOX_SAVE_AS_ANSWER";

class GtkSaveAsDialog final : public ISaveAsDialog {
 public:
  // The dialog belongs to the window that holds `owner`.
  explicit GtkSaveAsDialog(GtkWidget* owner) : owner_(owner) {}

  std::optional<std::u16string> Run(const SaveAsProposal& proposal) override;

 private:
  GtkWidget* owner_;
};

}  // namespace lira
