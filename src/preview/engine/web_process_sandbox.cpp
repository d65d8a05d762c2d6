/*
 * Finds out by a trial run whether the web processes can be sandboxed, words the message for when
 * they cannot, and turns the sandbox on for a context. An empty result from
 * WebProcessSandboxProblem means the trial passed; any other result is a phrase that fits the
 * brackets in SandboxStartProblem. EnableWebProcessSandbox checks nothing itself.
 */
#include "preview/engine/web_process_sandbox.h"

#include <glib.h>
#include <webkit2/webkit2.h>

namespace lira {
namespace {

bool IsProgram(const std::string& path) {
  // Folders usually carry the execute bit too, so they are ruled out separately.
  return g_file_test(path.c_str(), G_FILE_TEST_IS_EXECUTABLE) &&
         !g_file_test(path.c_str(), G_FILE_TEST_IS_DIR);
}

}  // namespace

bool UnsandboxedWebProcessesAllowed() {
  const char* value = g_getenv(kUnsafeNoSandboxVariable);
  // Only the exact value "1" opts out; unset, empty, "0" and "true" do not.
  return value && std::string(value) == "1";
}

std::string SandboxStartProblem(const std::string& cause) {
  return "The browser engine cannot start: its web processes cannot run in their sandbox (" +
         cause + "). To show mail without the sandbox anyway, which lets a hostile mail reach " +
         "this computer, start it with " + kUnsafeNoSandboxVariable + "=1.";
}

std::string WebProcessSandboxProblem(const std::string& bubblewrap, const std::string& dbusProxy) {
  for (const std::string& program : {bubblewrap, dbusProxy}) {
    if (!IsProgram(program)) return program + " is not installed";
  }
  // The namespaces WebKitGTK's launcher unshares, around a program that does nothing.
  const char* argv[] = {bubblewrap.c_str(),
                        "--unshare-uts",
                        "--unshare-pid",
                        "--unshare-net",
                        "--unshare-ipc",
                        "--die-with-parent",
                        "--ro-bind",
                        "/",
                        "/",
                        "--proc",
                        "/proc",
                        "--dev",
                        "/dev",
                        "true",
                        nullptr};
  gchar* errors = nullptr;
  gint status = 0;
  GError* error = nullptr;
  // Blocks until the program ends. If it never started, error is set and errors stays null, which
  // g_free accepts.
  const bool ran =
      g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_STDOUT_TO_DEV_NULL, nullptr,
                   nullptr, nullptr, &errors, &status, &error);
  std::string problem;
  if (!ran) {
    problem = bubblewrap + " cannot be started: " + error->message;
    g_error_free(error);
  } else if (!g_spawn_check_wait_status(status, nullptr)) {
    // g_strstrip trims inside the buffer, so errors is still the pointer to free below.
    problem = bubblewrap +
              " cannot make the namespaces (are user namespaces off?): " + g_strstrip(errors);
  }
  g_free(errors);
  return problem;
}

void EnableWebProcessSandbox(WebKitWebContext* context, const std::string& extensionDir) {
  webkit_web_context_set_sandbox_enabled(context, TRUE);
  // TRUE makes the folder read-only inside the sandbox.
  webkit_web_context_add_path_to_sandbox(context, extensionDir.c_str(), TRUE);
}

}  // namespace lira
