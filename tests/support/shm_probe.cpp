/*
 * Handles shared-memory blocks from outside: it creates and removes them by name, and reads them
 * as the files Linux shows under /dev/shm. A block's name ends in its decimal identifier, and its
 * first four bytes are taken as the window to notify. SessionBlocks joins the name listing, the
 * processes' open descriptors and that window to pick out one session's blocks.
 */
#include "support/shm_probe.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace lira {

std::string BlockPath(std::int32_t id) {
  return "/dev/shm/CM_IPC_FILEMAPPING_MAPPING_" + std::to_string(id);
}

std::optional<std::string> BlockBytes(std::int32_t id) {
  std::ifstream file(BlockPath(id), std::ios::binary);
  if (!file) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(file), {});
}

bool WriteBlock(std::int32_t id, const std::string& bytes) {
  const std::string name = "/CM_IPC_FILEMAPPING_MAPPING_" + std::to_string(id);
  const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  if (fd < 0) return false;
  const bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  close(fd);
  // A partly written block is removed, so a failed call leaves nothing under the name.
  if (!written) shm_unlink(name.c_str());
  return written;
}

std::int32_t WriteNewBlock(const std::string& bytes) {
  // Only a taken name moves on to the next identifier; any other error ends the loop, since
  // another name would not cure it.
  auto id = static_cast<std::int32_t>(UniqueIdentifierBase());
  while (!WriteBlock(id, bytes) && errno == EEXIST) ++id;
  return id;
}

void RemoveBlock(std::int32_t id) {
  shm_unlink(("/CM_IPC_FILEMAPPING_MAPPING_" + std::to_string(id)).c_str());
}

// Copied in the machine's byte order, with no need for alignment. Bytes that end before offset + 4
// give 0, which looks the same as a stored 0.
std::uint32_t HeaderWord(const std::string& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  if (bytes.size() >= offset + 4) std::memcpy(&value, bytes.data() + offset, 4);
  return value;
}

std::vector<std::string> BlockNames() {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", error)) {
    std::string name = entry.path().filename().string();
    if (name.starts_with("CM_IPC_FILEMAPPING_MAPPING_")) names.push_back(std::move(name));
  }
  return names;
}

// Reads the links in /proc/<pid>/fd, so a block counts only while a descriptor to it is open; a
// mapping alone is not seen. A process that has ended gives an empty list.
std::vector<std::string> BlocksHeldBy(pid_t pid) {
  const std::string folder = "/dev/shm/";
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    if (target.starts_with(folder + "CM_IPC_FILEMAPPING_MAPPING_")) {
      names.push_back(target.substr(folder.size()));
    }
  }
  return names;
}

std::optional<std::uint32_t> NotifyWindowOf(const std::string& name) {
  std::ifstream file("/dev/shm/" + name, std::ios::binary);
  char word[4];
  if (!file.read(word, sizeof word)) return std::nullopt;
  return HeaderWord(std::string(word, sizeof word), 0);
}

std::vector<std::string> SessionBlocks(pid_t preview, const std::set<std::uint32_t>& windows,
                                       const std::set<std::string>& before) {
  // The set lists a block once even when both processes hold it, and puts the result in name
  // order.
  std::set<std::string> found;
  const auto naming_ours = [&](const std::string& name) {
    const auto notify = NotifyWindowOf(name);
    return notify && windows.contains(*notify);
  };
  if (preview > 0) {
    // Window ids repeat on every display, so a name is ours only through a process of ours that
    // holds it: the preview's unreleased reports and the client's unreleased messages.
    for (std::string& name : BlocksHeldBy(preview)) found.insert(std::move(name));
    for (std::string& name : BlocksHeldBy(getpid())) {
      if (naming_ours(name)) found.insert(std::move(name));
    }
  } else {
    // An ended preview holds nothing: what it left is told only by the windows it names.
    for (std::string& name : BlockNames()) {
      if (!before.contains(name) && naming_ours(name)) found.insert(std::move(name));
    }
  }
  return {found.begin(), found.end()};
}

// Each process id gets a span of 0x1000 and each call a step of 64, so 64 calls fit before the
// next id's span. For process id 5 the first call gives 0x20005000 and the second 0x20005040.
// Process ids are taken modulo 0x10000, which keeps those spans below 0x30000000 and so positive
// as a signed 32-bit identifier.
std::uint32_t UniqueIdentifierBase() {
  static std::uint32_t calls = 0;
  return 0x20000000u + static_cast<std::uint32_t>(getpid() % 0x10000) * 0x1000u + 64u * calls++;
}

}  // namespace lira
