/*
 * Turns an address into an argument vector for the default handler that GIO names and starts it
 * through the launcher. The handler's own command line is tried first; if it yields no usable
 * vector or fails to start, the handler's bare program path gets the address instead. When even
 * that path is missing, the opener takes over, but only for web addresses.
 */
#include "platform/url_handler.h"

#include <gio/gio.h>

#include "textutil/encoding.h"
#include "textutil/str_helpers.h"

namespace lira {
namespace {

constexpr std::u16string_view kFallbackOpener = u"xdg-open";

GAppInfo* DefaultHandler(std::u16string_view scheme) {
  return g_app_info_get_default_for_uri_scheme(ToUtf8(scheme).c_str());
}

// Expands the field codes inside one argument; sets `isUrlPlace` when the argument is exactly
// "%u" or "%U".
std::string ExpandFieldCodes(const std::string& arg, bool& isUrlPlace) {
  isUrlPlace = arg == "%u" || arg == "%U";
  std::string out;
  for (std::size_t i = 0; i < arg.size(); ++i) {
    // A "%" at the very end stays as it is. Elsewhere it takes the next character with it:
    // "--x=%u" becomes "--x=" and "50%%" becomes "50%".
    if (arg[i] != '%' || i + 1 == arg.size()) {
      out += arg[i];
    } else if (arg[++i] == '%') {
      out += '%';
    }
  }
  return out;
}

// The address as xdg-open may get it: only web addresses, since xdg-open hands anything else
// (local files, other schemes) to whatever program is registered for it.
std::u16string WebAddressForOpener(std::u16string_view url) {
  if (StartsWith(u"http:", url, false) || StartsWith(u"https:", url, false)) {
    return std::u16string(url);
  }
  if (StartsWith(u"www.", url, false)) return u"http://" + std::u16string(url);
  return {};
}

}  // namespace

std::vector<std::string> HandlerArgv(const std::string& commandLine, const std::string& url) {
  gint argc = 0;
  gchar** parsed = nullptr;
  if (!g_shell_parse_argv(commandLine.c_str(), &argc, &parsed, nullptr)) return {};
  std::vector<std::string> argv;
  bool hasUrlPlace = false;
  for (gint i = 0; i < argc; ++i) {
    const std::string arg = parsed[i];
    bool isUrlPlace = false;
    const std::string expanded = ExpandFieldCodes(arg, isUrlPlace);
    if (isUrlPlace) {
      argv.push_back(url);
      hasUrlPlace = true;
    } else if (!expanded.empty() || arg.empty()) {
      // An argument that held nothing but a dropped code, such as "%i", vanishes, while one the
      // command line wrote as "" is kept.
      argv.push_back(expanded);
    }
  }
  g_strfreev(parsed);
  // The program would start without the address, so the empty vector sends OpenURLInBrowser to its
  // second attempt.
  if (!hasUrlPlace) return {};
  return argv;
}

std::u16string GetUrlHandlerExe(std::u16string_view scheme) {
  g_autoptr(GAppInfo) handler = DefaultHandler(scheme);
  if (handler == nullptr) return {};
  // This string belongs to `handler` and is valid only while that reference is held; the path
  // found below is a new string with its own cleanup.
  const char* executable = g_app_info_get_executable(handler);
  if (executable == nullptr) return {};
  g_autofree gchar* path = g_find_program_in_path(executable);
  return path == nullptr ? std::u16string() : FromUtf8(path);
}

std::u16string DefaultBrowserExe() {
  std::u16string exe = GetUrlHandlerExe(u"http");
  return exe.empty() ? std::u16string(kFallbackOpener) : exe;
}

bool OpenURLInBrowser(std::u16string_view url, IProcessLauncher& launcher) {
  if (url.empty()) return false;
  const std::u16string address = ReplaceAll(url, u"\"", u"%22", true);
  const std::u16string_view scheme = StartsWith(u"https:", address, false) ? u"https" : u"http";
  g_autoptr(GAppInfo) handler = DefaultHandler(scheme);
  const char* commandLine = handler ? g_app_info_get_commandline(handler) : nullptr;
  if (commandLine != nullptr) {
    const std::vector<std::string> argv = HandlerArgv(commandLine, ToUtf8(address));
    if (!argv.empty() && launcher.Launch(argv)) return true;
  }
  // Also reached when the launch above failed. The lookup here is for "http" even if the address
  // is "https:".
  const std::u16string exe = DefaultBrowserExe();
  const std::u16string target = exe == kFallbackOpener ? WebAddressForOpener(address) : address;
  if (target.empty()) return false;
  return launcher.Launch({ToUtf8(exe), ToUtf8(target)});
}

}  // namespace lira
