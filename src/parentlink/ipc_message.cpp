#include "parentlink/ipc_message.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <new>

#include "platform/tick_clock.h"
#include "platform/window_calls.h"
#include "textutil/encoding.h"

namespace lira {
namespace {

static_assert(std::endian::native == std::endian::little, "the block format is little-endian");

constexpr char16_t kNamePrefix[] = u"CM_IPC_FILEMAPPING_MAPPING_";
// Code units read and converted at a time: the payload can be many MiB.
constexpr std::size_t kReadPieceUnits = 64 * 1024;

std::atomic<std::uint32_t> g_idCounter{MillisecondClock()};

std::string PosixName(std::int32_t id) {
  return "/CM_IPC_FILEMAPPING_MAPPING_" + std::to_string(id);
}

bool WriteAll(int fd, const void* data, std::size_t size, off_t offset) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = pwrite(fd, bytes, size, offset);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<std::size_t>(written);
    offset += written;
  }
  return true;
}

// The bytes actually read; fewer than asked when the object ends early.
std::size_t ReadUpTo(int fd, void* data, std::size_t size, off_t offset) {
  auto* bytes = static_cast<char*>(data);
  std::size_t total = 0;
  while (total < size) {
    const ssize_t got = pread(fd, bytes + total, size - total, offset + static_cast<off_t>(total));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    total += static_cast<std::size_t>(got);
  }
  return total;
}

// The position of the first U+0000, or the length when there is none. Looks at four code units
// at a time: the payload can be many MiB and this runs on the thread that owns the windows.
std::size_t UnitsBeforeTerminator(std::u16string_view text) {
  constexpr std::uint64_t kLowBits = 0x0001000100010001;
  constexpr std::uint64_t kHighBits = 0x8000800080008000;
  std::size_t i = 0;
  for (; i + 4 <= text.size(); i += 4) {
    std::uint64_t units;
    std::memcpy(&units, text.data() + i, sizeof units);
    if (((units - kLowBits) & ~units & kHighBits) != 0) break;  // some unit is 0
  }
  return std::min(text.size(), text.find(u'\0', i));
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

struct SentBlock {
  int fd;
  std::string name;
  std::uint32_t registeredAt;
};

void Discard(const SentBlock& block) {
  close(block.fd);
  shm_unlink(block.name.c_str());
}

// The blocks this process sent and that are not yet released, by mappingHandle. A handle is a
// token that is never handed out twice while it is registered, so a late or repeated release
// notice can never close a newer block.
class SentBlocks {
 public:
  ~SentBlocks() {
    std::lock_guard lock(mutex_);
    for (const auto& [handle, block] : blocks_) Discard(block);
    blocks_.clear();
  }

  std::uint32_t NewHandle() {
    std::lock_guard lock(mutex_);
    do {
      ++lastHandle_;
    } while (lastHandle_ == 0 || blocks_.contains(lastHandle_));
    return lastHandle_;
  }

  void Add(std::uint32_t handle, SentBlock block) {
    std::lock_guard lock(mutex_);
    blocks_.emplace(handle, std::move(block));
  }

  bool Release(std::uint32_t handle) {
    std::lock_guard lock(mutex_);
    auto found = blocks_.find(handle);
    if (found == blocks_.end()) return false;
    Discard(found->second);
    blocks_.erase(found);
    return true;
  }

  void PurgeOlderThan(std::uint32_t expiry, std::uint32_t now) {
    if (expiry == 0) return;
    std::lock_guard lock(mutex_);
    std::erase_if(blocks_, [&](const auto& entry) {
      if (TicksSince(entry.second.registeredAt, now) <= expiry) return false;
      Discard(entry.second);
      return true;
    });
  }

  std::size_t Size() {
    std::lock_guard lock(mutex_);
    return blocks_.size();
  }

  void RemoveNamesNow() {
    std::unique_lock lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock()) return;
    for (const auto& [handle, block] : blocks_) shm_unlink(block.name.c_str());
  }

 private:
  std::mutex mutex_;
  std::map<std::uint32_t, SentBlock> blocks_;
  std::uint32_t lastHandle_ = 0;
};

SentBlocks& Registry() {
  static SentBlocks registry;
  return registry;
}

std::uint32_t LoadWord(const unsigned char* bytes) {
  std::uint32_t value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

void StoreWord(unsigned char* bytes, std::uint32_t value) {
  std::memcpy(bytes, &value, sizeof value);
}

}  // namespace

std::u16string MappingNameOf(std::int32_t id) {
  const std::string digits = std::to_string(id);
  return kNamePrefix + std::u16string(digits.begin(), digits.end());
}

IpcMessage::IpcMessage(std::int32_t id) : id(id), mappingName(MappingNameOf(id)) {}

IpcMessage::IpcMessage(WindowHandle notifyWindow, std::u16string_view text)
    : dataSize(static_cast<std::uint32_t>(2 * (text.size() + 1))),
      notifyWindow(notifyWindow),
      mappingSize(dataSize + kBlockHeaderSize) {}

IpcMessageSender::IpcMessageSender(WindowHandle notifyWindow, std::u16string_view text)
    : IpcMessage(notifyWindow, text), source_(text) {}

std::int32_t IpcMessageSender::SendText(WindowHandle notifyWindow, std::u16string_view text) {
  std::int32_t result = 0;
  if (text.size() <= kMaxBlockTextUnits) {
    IpcMessageSender message(notifyWindow, text);
    if (message.Create()) result = message.id;
  }
  PurgeExpired();
  return result;
}

bool IpcMessageSender::Create() {
  int fd = -1;
  std::string name;
  do {
    id = static_cast<std::int32_t>(g_idCounter.fetch_add(1) + 1);
    // 0 is the answer for failure, so it never names a block.
    if (id == 0) continue;
    name = PosixName(id);
    fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  } while (fd < 0 && (id == 0 || errno == EEXIST));
  if (fd < 0) return false;
  mappingName = MappingNameOf(id);
  mappingHandle = Registry().NewHandle();

  unsigned char header[kBlockHeaderSize];
  StoreWord(header, notifyWindow);
  StoreWord(header + 4, mappingHandle);
  StoreWord(header + 8, dataSize);
  // The object starts zero-filled, so the terminator is already in place.
  const bool written = ftruncate(fd, static_cast<off_t>(mappingSize)) == 0 &&
                       WriteAll(fd, header, sizeof header, 0) &&
                       WriteAll(fd, source_.data(), source_.size() * 2, kBlockHeaderSize);
  SentBlock block{fd, std::move(name), MillisecondClock()};
  if (!written) {
    Discard(block);
    return false;
  }
  Registry().Add(mappingHandle, std::move(block));
  return true;
}

bool IpcMessageSender::ReleaseMapping(std::uint32_t handle) {
  if (!Registry().Release(handle)) return false;
  PurgeExpired();
  return true;
}

void IpcMessageSender::PurgeExpired() {
  Registry().PurgeOlderThan(kBlockExpiryMs, MillisecondClock());
}

std::size_t IpcMessageSender::OpenBlocks() { return Registry().Size(); }

void IpcMessageSender::SeedIdentifiers(std::uint32_t lastUsed) { g_idCounter.store(lastUsed); }

void IpcMessageSender::RemoveNamesBeforeAbruptExit() { Registry().RemoveNamesNow(); }

std::string IpcMessageReader::ReadUtf8(std::int32_t id) { return IpcMessageReader(id).Utf8Text(); }

// Read with pread rather than through a mapping: a peer that shrinks the object under us then
// gives a short read instead of a bus error.
IpcMessageReader::IpcMessageReader(std::int32_t id) : IpcMessage(id) {
  const std::string name = PosixName(id);
  openedHandle = shm_open(name.c_str(), O_RDONLY, 0);
  if (openedHandle < 0) return;
  struct stat info {};
  unsigned char header[kBlockHeaderSize];
  // A block of another user is no client of ours: its header would aim our notices anywhere.
  if (fstat(openedHandle, &info) != 0 || info.st_uid != geteuid() ||
      info.st_size < static_cast<off_t>(kBlockHeaderSize) ||
      ReadUpTo(openedHandle, header, sizeof header, 0) != sizeof header) {
    return;
  }
  headerRead_ = true;
  notifyWindow = LoadWord(header);
  mappingHandle = LoadWord(header + 4);
  dataSize = LoadWord(header + 8);
  mappingSize = dataSize + kBlockHeaderSize;
  const auto available = static_cast<std::uint64_t>(info.st_size) - kBlockHeaderSize;
  textUnits_ = std::min<std::uint64_t>(dataSize, available) / 2;
}

std::string IpcMessageReader::Utf8Text() const {
  std::string utf8;
  try {
    utf8.reserve(textUnits_);  // exact for ASCII text
    std::u16string piece(kReadPieceUnits, u'\0');
    std::size_t kept = 0;  // a high surrogate whose partner starts the next piece
    std::size_t read = 0;
    while (true) {
      const std::size_t wanted = std::min(textUnits_ - read, kReadPieceUnits - kept);
      const std::size_t bytes = ReadUpTo(openedHandle, piece.data() + kept, wanted * 2,
                                         static_cast<off_t>(kBlockHeaderSize + read * 2));
      const std::size_t got = bytes / 2;
      read += got;
      const std::u16string_view units(piece.data(), kept + got);
      const std::size_t end = UnitsBeforeTerminator(units);
      if (end < units.size() || got < wanted || read == textUnits_) {
        AppendUtf8(units.substr(0, end), utf8);
        return utf8;
      }
      kept = IsHighSurrogate(units.back()) ? 1 : 0;
      AppendUtf8(units.substr(0, units.size() - kept), utf8);
      if (kept == 1) piece[0] = units.back();
    }
  } catch (const std::bad_alloc&) {
    // A block too large for our memory reads as empty; its sender is still told.
    return {};
  }
}

IpcMessageReader::~IpcMessageReader() {
  if (openedHandle >= 0) close(openedHandle);
  if (headerRead_) PostMessage(notifyWindow, CM_IPC_RELEASE, mappingHandle, 0);
}

}  // namespace lira
