// The process-wide engine application: where the engine keeps its data, which languages it asks
// for, where the web-process extension lies, and the start that tells the preview host apart
// from the engine's own processes.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <span>
#include <string>

#include "preview/engine/web_process_sandbox.h"

typedef struct _WebKitWebContext WebKitWebContext;

namespace lira {

inline constexpr char kWebExtensionFileName[] = "liblira-web-extension.so";

struct EngineSettings {
  std::string cacheDir;      // private data and cache of the engine
  std::string extensionDir;  // holds kWebExtensionFileName, with a trailing "/"
  bool underDebugger = false;
  // WebKitGTK's sandbox programs: the web processes run sandboxed when these work here.
  std::string bubblewrap = kBubblewrapPath;
  std::string dbusProxy = kDbusProxyPath;
  // Tells the user why the engine cannot start.
  std::function<void(const std::string& message)> showError;
};

// The program's settings: EngineCacheDir(), ModuleDir() + "cef3/", a GTK error dialog.
EngineSettings DefaultEngineSettings();

class EngineApp {
 public:
  // Creates the cache folder, private to the user. Under a debugger the engine's log is turned
  // on here, before any engine thread or process exists.
  explicit EngineApp(EngineSettings settings);
  ~EngineApp();
  EngineApp(const EngineApp&) = delete;
  EngineApp& operator=(const EngineApp&) = delete;

  // True only in the preview host, once the engine is ready. False at once for a command line of
  // one of the engine's processes ("--type="), and after telling the user when the extension is
  // missing, WebKitGTK is older than the one built against, or the display cannot be opened.
  // The sandbox check runs on in the background until the first view is made.
  bool StartMainProcess(std::span<const char* const> args);

  // The context every browser of this process is created on; null before a successful start.
  // Waits for the sandbox check first and turns the sandbox on where it works, so that no web
  // process ever starts unsandboxed. Where it cannot start, the user is told why (showError)
  // and this stays null, unless kUnsafeNoSandboxVariable is "1".
  WebKitWebContext* ViewContext();
  const EngineSettings& Settings() const { return settings_; }
  // False when the cache folder could not be made private; the engine then keeps its data in
  // memory only.
  bool PersistentCache() const { return cachePrivate_; }
  // Whether the web processes run in the sandbox; decided by the first ViewContext. Where it cannot
  // start and the user opted out, that says why once on standard error and the web processes
  // run without it.
  bool Sandboxed() const { return sandboxed_; }

 private:
  void SettleSandbox();

  EngineSettings settings_;
  bool cachePrivate_ = false;
  bool sandboxed_ = false;
  bool sandboxRefused_ = false;
  std::future<std::string> sandboxProblem_;
  WebKitWebContext* context_ = nullptr;
};

extern std::unique_ptr<EngineApp> TheEngine;

// Creates TheEngine with the program's settings. First call of the program.
void CreateTheEngine();

}  // namespace lira
