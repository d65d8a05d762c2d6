// Opening a local document with the program registered for its type, or letting the user pick
// one. Programs themselves are never started this way.
#pragma once

#include <string_view>

namespace lira {

// Opens the file with the default application of its content type; where its type has none,
// shows the open-with dialog. Refuses (false) files that do not exist and program files
// (IsProgramFile). True when an application or the dialog was started.
bool OpenWithDefaultApp(std::u16string_view fileName);

// Shows GTK's application chooser for the file, without waiting for it; the chosen application
// opens the file. Needs an initialised GTK. True when the dialog is shown.
bool ShowOpenWithDialog(std::u16string_view fileName);

}  // namespace lira
