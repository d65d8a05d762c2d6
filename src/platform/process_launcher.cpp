#include "platform/process_launcher.h"

#include <glib.h>

#include <algorithm>

namespace lira {
namespace {

class SpawnLauncher final : public IProcessLauncher {
 public:
  bool Launch(const std::vector<std::string>& argv) override {
    if (!IsWholeArgv(argv)) return false;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    GError* error = nullptr;
    // Without G_SPAWN_DO_NOT_REAP_CHILD the child is detached and never left as a zombie;
    // every descriptor but the standard three is closed in the child.
    const gboolean started = g_spawn_async(nullptr, args.data(), nullptr, G_SPAWN_SEARCH_PATH,
                                           nullptr, nullptr, nullptr, &error);
    g_clear_error(&error);
    return started;
  }
};

}  // namespace

bool IsWholeArgv(const std::vector<std::string>& argv) {
  return !argv.empty() && std::ranges::none_of(argv, [](const std::string& a) {
    return a.find('\0') != std::string::npos;
  });
}

IProcessLauncher& SystemLauncher() {
  static SpawnLauncher launcher;
  return launcher;
}

}  // namespace lira
