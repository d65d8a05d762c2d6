#include "preview/engine/engine_app.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "platform/debugger.h"
#include "platform/files/private_folder.h"
#include "preview/engine/engine_cache_dir.h"
#include "preview/engine/engine_start_check.h"
#include "textutil/encoding.h"
#include "textutil/module_paths.h"

namespace lira {

std::unique_ptr<EngineApp> TheEngine;

namespace {

constexpr const char* kPreferredLanguages[] = {"zh-CN", nullptr};

void ShowErrorDialog(const std::string& message) {
  // Also where an integrator or packager looks first.
  g_printerr("lirabox: %s\n", message.c_str());
  if (!gtk_init_check(nullptr, nullptr)) return;
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                             GTK_BUTTONS_OK, "%s", message.c_str());
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

// WebKitGTK has no log file of its own; its log channels go to standard error, in this process
// and in the web processes, which inherit the variable.
void EnableEngineLog() { g_setenv("WEBKIT_DEBUG", "all", FALSE); }

WebKitWebsiteDataManager* NewDataManager(const std::string& cacheDir, bool persistent) {
  if (!persistent) return webkit_website_data_manager_new_ephemeral();
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
      "base-cache-directory", cacheDir.c_str(), "base-data-directory", cacheDir.c_str(), nullptr);
  gchar* cookies = g_build_filename(cacheDir.c_str(), "cookies.sqlite", nullptr);
  webkit_cookie_manager_set_persistent_storage(
      webkit_website_data_manager_get_cookie_manager(manager), cookies,
      WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  g_free(cookies);
  return manager;
}

}  // namespace

EngineSettings DefaultEngineSettings() {
  EngineSettings settings;
  settings.cacheDir = EngineCacheDir();
  settings.extensionDir = ToUtf8(ModuleDir()) + "cef3/";
  settings.underDebugger = IsTracedByDebugger();
  settings.showError = ShowErrorDialog;
  return settings;
}

EngineApp::EngineApp(EngineSettings settings) : settings_(std::move(settings)) {
  cachePrivate_ = MakePrivateFolder(settings_.cacheDir);
  if (settings_.underDebugger) EnableEngineLog();
}

EngineApp::~EngineApp() {
  if (context_) g_object_unref(context_);
}

bool EngineApp::StartMainProcess(std::span<const char* const> args) {
  if (IsEngineSubProcessCommandLine(args)) return false;
  const std::string problem = EngineStartProblem(settings_.extensionDir + kWebExtensionFileName,
                                                 BuiltEngineVersion(), RuntimeEngineVersion());
  if (!problem.empty()) {
    if (settings_.showError) settings_.showError(problem);
    return false;
  }
  if (!gtk_init_check(nullptr, nullptr)) return false;
  if (context_) return true;

  WebKitWebsiteDataManager* manager = NewDataManager(settings_.cacheDir, cachePrivate_);
  context_ = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  webkit_web_context_set_preferred_languages(context_, kPreferredLanguages);
  // Before the first web process starts, so every one of them loads the extension.
  webkit_web_context_set_web_extensions_directory(context_, settings_.extensionDir.c_str());
  // Bubblewrap takes some 100 ms to make its namespaces: a cold start reads the start message and
  // makes the window meanwhile.
  sandboxProblem_ = std::async(std::launch::async, WebProcessSandboxProblem, settings_.bubblewrap,
                               settings_.dbusProxy);
  return true;
}

WebKitWebContext* EngineApp::ViewContext() {
  SettleSandbox();
  return sandboxRefused_ ? nullptr : context_;
}

void EngineApp::SettleSandbox() {
  if (!sandboxProblem_.valid()) return;
  const std::string problem = sandboxProblem_.get();
  sandboxed_ = problem.empty();
  if (sandboxed_) {
    EnableWebProcessSandbox(context_, settings_.extensionDir);
  } else if (UnsandboxedWebProcessesAllowed()) {
    g_printerr("lirabox: web processes run without a sandbox (%s=1): %s\n",
               kUnsafeNoSandboxVariable, problem.c_str());
  } else {
    // Hostile mail is never parsed outside the sandbox unless the user said so.
    sandboxRefused_ = true;
    if (settings_.showError) settings_.showError(SandboxStartProblem(problem));
  }
}

void CreateTheEngine() { TheEngine = std::make_unique<EngineApp>(DefaultEngineSettings()); }

}  // namespace lira
