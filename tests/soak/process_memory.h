// Resident memory of a process and of the processes it started, from /proc.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace lira {

// VmRSS in KiB; nullopt when the process is gone.
std::optional<long> ResidentKiB(pid_t pid);
// RssAnon in KiB: the resident part that no file backs (heaps, stacks, anonymous mappings).
std::optional<long> AnonymousKiB(pid_t pid);

struct ChildMemory {
  pid_t pid;
  std::string name;
  long residentKiB;
};

// Every living descendant of `pid` (children, their children, ...) with its resident memory.
std::vector<ChildMemory> DescendantsMemory(pid_t pid);

}  // namespace lira
