/*
 * Starts a program with posix_spawn and returns without waiting for it. The result says whether
 * the spawn succeeded, not how the program later fared.
 */
#include "upgrader/program_launcher.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>

#include "textutil/encoding.h"

extern char** environ;

namespace lira {

bool SpawnLauncher::StartProgram(const std::u16string& path) {
  const std::string program = ToUtf8(path);
  posix_spawnattr_t attr;
  posix_spawn_file_actions_t actions;
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_init(&actions);
  sigset_t none;
  sigemptyset(&none);
  // A signal mask survives exec; the empty one keeps signals blocked in the calling thread from
  // staying blocked in the new program.
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // Closes from 3 up, so standard output and error stay shared with us.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  return rc == 0;
}

}  // namespace lira
