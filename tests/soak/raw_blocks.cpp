/*
 * Puts hand-built byte strings into shared blocks and remembers each one under its handle until it
 * is removed. WithText and Truncated both end in Create, which picks a free identifier and fills
 * byHandle_; Release and RemoveAll empty that map again.
 */
#include "soak/raw_blocks.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "parentlink/ipc_message.h"
#include "support/shm_probe.h"

namespace lira {
namespace {

void AppendWord(std::string& bytes, std::uint32_t value) {
  char word[4];
  std::memcpy(word, &value, sizeof word);
  bytes.append(word, sizeof word);
}

}  // namespace

// The process id gives concurrent runs different starting points, 0x10000 identifiers apart: pid
// 0x1234 starts at 0x30000000 + 0x234 * 0x10000 = 0x32340000. The highest start is 0x3FFF0000,
// which is still positive as an int32.
RawBlocks::RawBlocks(WindowHandle notifyWindow)
    : notifyWindow_(notifyWindow),
      nextId_(0x30000000u + static_cast<std::uint32_t>(getpid() % 0x1000) * 0x10000u) {}

RawBlocks::~RawBlocks() { RemoveAll(); }

RawBlock RawBlocks::WithText(std::u16string_view text, std::optional<std::uint32_t> claimedBytes) {
  // Includes the closing NUL: "Hi" has 2 * (2 + 1) = 6 bytes, so its block is 12 + 6 = 18 bytes
  // long. A claimed size changes just the third header word, not the bytes written.
  const auto trueBytes = static_cast<std::uint32_t>(2 * (text.size() + 1));
  const std::uint32_t handle = nextHandle_++;
  std::string bytes;
  AppendWord(bytes, notifyWindow_);
  AppendWord(bytes, handle);
  AppendWord(bytes, claimedBytes.value_or(trueBytes));
  bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * 2);
  bytes.append(2, '\0');
  return Create(bytes, handle);
}

RawBlock RawBlocks::Truncated(std::size_t size) {
  return Create(std::string(size, '\x7f'), nextHandle_++);
}

std::int32_t RawBlocks::Unused() {
  while (BlockBytes(static_cast<std::int32_t>(nextId_))) ++nextId_;
  return static_cast<std::int32_t>(nextId_++);
}

RawBlock RawBlocks::Create(const std::string& bytes, std::uint32_t handle) {
  // A name taken by anyone else is skipped, never overwritten.
  while (!WriteBlock(static_cast<std::int32_t>(nextId_), bytes) && errno == EEXIST) ++nextId_;
  const auto id = static_cast<std::int32_t>(nextId_++);
  byHandle_[handle] = id;
  return {id, handle};
}

bool RawBlocks::Release(std::uint32_t handle) {
  const auto found = byHandle_.find(handle);
  if (found == byHandle_.end()) return false;
  RemoveBlock(found->second);
  byHandle_.erase(found);
  return true;
}

std::size_t RawBlocks::RemoveAll() {
  const std::size_t count = byHandle_.size();
  for (const auto& [handle, id] : byHandle_) RemoveBlock(id);
  byHandle_.clear();
  return count;
}

}  // namespace lira
