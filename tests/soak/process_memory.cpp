/*
 * Reads memory figures from the text files under /proc. StatusField finds one line of a process's
 * status, KiBField turns it into a number, and DescendantsMemory walks the process tree built from
 * the PPid lines. Processes can end at any moment in between, so a missing file or field gives an
 * empty result and not an error.
 */
#include "soak/process_memory.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace lira {
namespace {

std::optional<std::string> StatusField(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    // The colon keeps a longer field name with the same start from matching. The value keeps its
    // leading tab, as in "\t 1234 kB".
    if (line.starts_with(field + ":")) return line.substr(field.size() + 1);
  }
  return std::nullopt;
}

// The parent of every process, by pid.
std::multimap<pid_t, pid_t> ChildrenByParent() {
  std::multimap<pid_t, pid_t> children;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    // Only names made of digits are processes; /proc holds other entries too.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const auto parent = StatusField(std::atoi(name.c_str()), "PPid");
    if (parent) children.emplace(std::atoi(parent->c_str()), std::atoi(name.c_str()));
  }
  return children;
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  return first == std::string::npos ? std::string() : text.substr(first);
}

std::optional<long> KiBField(pid_t pid, const std::string& field) {
  const auto value = StatusField(pid, field);
  if (!value) return std::nullopt;
  // atol stops at the first non-digit, so "1234 kB" gives 1234.
  return std::atol(Trimmed(*value).c_str());
}

}  // namespace

std::optional<long> ResidentKiB(pid_t pid) { return KiBField(pid, "VmRSS"); }

std::optional<long> AnonymousKiB(pid_t pid) { return KiBField(pid, "RssAnon"); }

// Walks down from pid with a stack over a single snapshot of the parent links; pid itself is not
// in the result.
std::vector<ChildMemory> DescendantsMemory(pid_t pid) {
  const auto children = ChildrenByParent();
  std::vector<ChildMemory> found;
  std::vector<pid_t> parents{pid};
  while (!parents.empty()) {
    const pid_t parent = parents.back();
    parents.pop_back();
    const auto [begin, end] = children.equal_range(parent);
    for (auto it = begin; it != end; ++it) {
      const pid_t child = it->second;
      // Queued before its memory is looked at, so the children of a process without a figure are
      // still visited.
      parents.push_back(child);
      const auto resident = ResidentKiB(child);
      // Kernel threads and zombies have no resident memory line.
      if (!resident) continue;
      found.push_back({child, Trimmed(StatusField(child, "Name").value_or("?")), *resident});
    }
  }
  return found;
}

}  // namespace lira
