/*
 * Tells the engine's own processes apart by their arguments, and checks the extension file and
 * then the WebKitGTK version, so the user is told of the first obstacle found and an empty text
 * means none.
 */
#include "preview/engine/engine_start_check.h"

#include <sys/stat.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <string_view>

namespace lira {
namespace {

std::string VersionText(EngineVersion v) {
  return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.micro);
}

bool IsRegularFile(const std::string& path) {
  // stat follows links, so a link to a regular file passes and a folder does not.
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

EngineVersion BuiltEngineVersion() {
  return {WEBKIT_MAJOR_VERSION, WEBKIT_MINOR_VERSION, WEBKIT_MICRO_VERSION};
}

EngineVersion RuntimeEngineVersion() {
  return {webkit_get_major_version(), webkit_get_minor_version(), webkit_get_micro_version()};
}

bool IsEngineSubProcessCommandLine(std::span<const char* const> args) {
  for (const char* arg : args) {
    // The switch counts anywhere within an argument, not just at its start; null entries are
    // skipped.
    if (arg && std::string_view(arg).find("--type=") != std::string_view::npos) return true;
  }
  return false;
}

std::string EngineStartProblem(const std::string& extensionFile, EngineVersion built,
                               EngineVersion runtime) {
  if (!IsRegularFile(extensionFile)) {
    return "The browser engine cannot start: its extension file \"" + extensionFile +
           "\" is missing.";
  }
  if (access(extensionFile.c_str(), R_OK) != 0) {
    return "The browser engine cannot start: its extension file \"" + extensionFile +
           "\" cannot be read.";
  }
  // Compares major, then minor, then micro as numbers: 2.10.0 is later than 2.9.5, and an equal
  // version passes.
  if (runtime < built) {
    return "The browser engine cannot start: WebKitGTK " + VersionText(runtime) +
           " is installed, but version " + VersionText(built) + " or later is needed.";
  }
  return {};
}

}  // namespace lira
