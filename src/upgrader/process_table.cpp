/*
 * Finds processes by program name through /proc, to tell whether one runs or to kill those that
 * match. ForEachMatch walks the numbered folders, takes the image name from the exe link or else
 * from cmdline, and hands each match to a visitor, whose result decides whether the search goes
 * on.
 */
#include "upgrader/process_table.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "textutil/encoding.h"
#include "textutil/str_helpers.h"

namespace lira {
namespace {

std::string ExeImage(const std::string& procDir) {
  std::vector<char> buf(4096);
  // readlink adds no closing NUL, so n alone gives the length. Where the link cannot be read, the
  // empty result sends ImageName to cmdline.
  const ssize_t n = readlink((procDir + "/exe").c_str(), buf.data(), buf.size());
  if (n <= 0) return {};
  std::string target(buf.data(), static_cast<std::size_t>(n));
  // A replaced or removed executable still names its process.
  const std::string deleted = " (deleted)";
  if (target.size() > deleted.size() &&
      target.compare(target.size() - deleted.size(), deleted.size(), deleted) == 0) {
    target.resize(target.size() - deleted.size());
  }
  // "/opt/app/run (deleted)" has become "/opt/app/run" by now and gives "run".
  return target.substr(target.find_last_of('/') + 1);
}

std::string CmdlineImage(const std::string& procDir) {
  std::ifstream in(procDir + "/cmdline", std::ios::binary);
  std::string first;
  std::getline(in, first, '\0');
  // The folder part stays here: "/usr/bin/run -x" gives "/usr/bin/run", which ImageNameMatches
  // then compares by its last part.
  return first.substr(0, first.find(' '));
}

std::u16string ImageName(const std::string& procDir) {
  std::string image = ExeImage(procDir);
  if (image.empty()) image = CmdlineImage(procDir);
  return FromUtf8(image);
}

// Calls visit with the id of every other process whose image matches; stops when visit
// returns false.
void ForEachMatch(std::u16string_view name, const std::function<bool(pid_t)>& visit) {
  std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), &closedir);
  if (!proc) return;
  const pid_t self = getpid();
  while (const dirent* entry = readdir(proc.get())) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    // "12" passes, "self" and "12a" do not. Skipping our own id keeps KillProcessByName from
    // ending its caller.
    if (pid <= 0 || *end != '\0' || pid == self) continue;
    const std::string dir = std::string("/proc/") + entry->d_name;
    if (ImageNameMatches(ImageName(dir), name) && !visit(static_cast<pid_t>(pid))) return;
  }
}

}  // namespace

bool ImageNameMatches(std::u16string_view image, std::u16string_view name) {
  if (image.empty() || name.empty()) return false;
  if (SameTextAscii(image, name)) return true;
  const auto slash = image.find_last_of(u'/');
  return slash != std::u16string_view::npos && SameTextAscii(image.substr(slash + 1), name);
}

bool ProcProcessTable::ProcessExists(std::u16string_view name) {
  bool found = false;
  ForEachMatch(name, [&](pid_t) {
    found = true;
    return false;
  });
  return found;
}

bool ProcProcessTable::KillProcessByName(std::u16string_view name) {
  bool any = false;
  ForEachMatch(name, [&](pid_t pid) {
    // Records that a match was found, not that it has ended.
    any = true;
    kill(pid, SIGKILL);  // EPERM and ESRCH are skipped
    return true;
  });
  return any;
}

}  // namespace lira
