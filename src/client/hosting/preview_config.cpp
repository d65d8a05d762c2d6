/*
 * Translates the C configuration into the record the preview is started with, and picks the
 * program to run. NULL texts become empty ones, and numbers outside their enum leave the record's
 * own default in place.
 */
#include "client/hosting/preview_config.h"

#include <dlfcn.h>
#include <unistd.h>

#include "textutil/encoding.h"

namespace lira {
namespace {

std::u16string Text(const char* utf8) { return utf8 ? FromUtf8(utf8) : std::u16string(); }

// dladdr, given an address inside this very function, names the binary that contains it. A path
// such as "/opt/a/lib/b.so" gives "/opt/a/lib"; a failed lookup or a name without a slash gives
// ".".
std::string FolderOfThisLibrary() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&FolderOfThisLibrary), &info) == 0 || !info.dli_fname)
    return ".";
  const std::string path = info.dli_fname;
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

ConfigRecord ConfigRecordOf(const lira_preview_config& config) {
  ConfigRecord record;
  // The cast is made only for 0 to 3; with 4 or -1 ViewMode keeps its default.
  if (config.view_mode >= 0 && config.view_mode <= LIRA_PREVIEW_VIEW_CUSTOM)
    record.ViewMode = static_cast<PreviewMode>(config.view_mode);
  record.ParentWindow = static_cast<std::uint32_t>(config.parent_window);
  record.TempDirectory = Text(config.temp_directory);
  record.Email = Text(config.email);
  record.WebSite = Text(config.web_site);
  record.LoginURL = Text(config.login_url);
  record.Script = Text(config.script);
  record.ExecuteScripts = config.execute_scripts != 0;
  if (config.remote_content >= LIRA_PREVIEW_REMOTE_LOAD &&
      config.remote_content <= LIRA_PREVIEW_REMOTE_BLOCK_AND_REPORT)
    record.RemoteContent = config.remote_content;
  return record;
}

std::string PreviewProgramOf(const lira_preview_config& config) {
  // A caller's program is taken as it is, without testing that it exists.
  if (config.program && *config.program) return config.program;
  const std::string folder = FolderOfThisLibrary();
  const std::string beside = folder + "/lirabox";
  // A copy beside the library wins if it is executable; otherwise the helper folder, relative to
  // the library's, is returned untested.
  if (access(beside.c_str(), X_OK) == 0) return beside;
  return folder + "/" LIRA_HELPERDIR_FROM_LIBDIR "/lirabox";
}

}  // namespace lira
