/*
 * Starts a browser on a web address, trying the configured program first and falling back to
 * OpenURLInBrowser when its file is missing, its path can't be made absolute or the launch fails.
 */
#include "preview/conductor/browser_opener.h"

#include <filesystem>

#include "platform/files/local_file.h"
#include "platform/url_handler.h"
#include "preview/logic/web_address.h"
#include "textutil/encoding.h"
#include "textutil/str_helpers.h"

namespace lira {

bool OpenInBrowser(std::u16string_view address, std::u16string_view httpBrowserExtName,
                   IProcessLauncher& launcher) {
  if (!IsWebAddress(address)) return false;
  if (FileExists(httpBrowserExtName)) {
    // The program that was found, not one of the same name in PATH.
    std::error_code error;
    const std::filesystem::path program =
        std::filesystem::absolute(ToUtf8(httpBrowserExtName), error);
    // A query part q="x" is passed as q=%22x%22; the fallback below gets the address unchanged.
    const std::u16string argument = ReplaceAll(address, u"\"", u"%22", true);
    if (!error && launcher.Launch({program.string(), ToUtf8(argument)})) return true;
  }
  return OpenURLInBrowser(address, launcher);
}

}  // namespace lira
