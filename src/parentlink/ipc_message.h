// Texts handed between the client and us through named shared-memory blocks. The sender creates
// and fills a block and keeps it open until the receiver's release notice (or expiry); the
// receiver copies the text out and posts the notice back. The block format is shared with the
// client and fixed:
//   offset 0  notifyWindow   u32  window that gets the release notice
//   offset 4  mappingHandle  u32  the sender's token for the block, echoed in the notice
//   offset 8  dataSize       u32  payload bytes = 2 * (code units + 1)
//   offset 12 payload             UTF-16LE text and one U+0000, counted in dataSize
// all little-endian, in a POSIX shared-memory object of exactly 12 + dataSize bytes named
// "/CM_IPC_FILEMAPPING_MAPPING_<identifier as signed 32-bit decimal>".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/window_message.h"

namespace lira {

inline constexpr std::uint32_t CM_IPC_MESSAGE = 0x9D98;  // wParam IPC_TAG_ACTION, lParam the id
inline constexpr std::uint32_t CM_IPC_RELEASE = 0x9D99;  // wParam the mappingHandle, lParam 0
inline constexpr std::uint32_t IPC_TAG_ACTION = 0x9908;

// Blocks never released are closed this long after they were sent.
inline constexpr std::uint32_t kBlockExpiryMs = 60000;

inline constexpr std::uint32_t kBlockHeaderSize = 12;
// Sizes are 32-bit on the wire.
inline constexpr std::size_t kMaxBlockTextUnits = (0xFFFFFFFFull - kBlockHeaderSize - 2) / 2;

// "CM_IPC_FILEMAPPING_MAPPING_" + the identifier, printed signed.
std::u16string MappingNameOf(std::int32_t id);

class IpcMessage {
 public:
  explicit IpcMessage(std::int32_t id);
  // The sending side's form: id stays 0, the sizes follow from the text. The text itself is not
  // kept: the sender writes it into the block straight from the caller's string.
  IpcMessage(WindowHandle notifyWindow, std::u16string_view text);
  virtual ~IpcMessage() = default;

  std::int32_t id = 0;
  std::uint32_t mappingHandle = 0;
  std::uint32_t dataSize = 0;
  WindowHandle notifyWindow = 0;
  std::uint32_t mappingSize = 0;
  std::u16string mappingName;
};

class IpcMessageSender : public IpcMessage {
 public:
  // Creates, fills and registers a block; its identifier, or 0 when none could be created.
  static std::int32_t SendText(WindowHandle notifyWindow, std::u16string_view text);
  // A release notice arrived: true when `handle` was one of our open blocks (now closed).
  static bool ReleaseMapping(std::uint32_t handle);
  // Closes the blocks sent more than kBlockExpiryMs ago.
  static void PurgeExpired();
  // How many sent blocks still wait for their release notice.
  static std::size_t OpenBlocks();

  // The next block tries identifier `lastUsed` + 1. The counter starts at the millisecond clock of
  // the program's start; tests move it.
  static void SeedIdentifiers(std::uint32_t lastUsed);
  // For an exit without clean-up: removes the names of the open blocks so that no object outlives
  // the process. Gives up rather than wait when another thread holds the register.
  static void RemoveNamesBeforeAbruptExit();

 private:
  IpcMessageSender(WindowHandle notifyWindow, std::u16string_view text);
  bool Create();

  std::u16string_view source_;
};

class IpcMessageReader : public IpcMessage {
 public:
  // Reads the block's text as UTF-8 and posts the release notice; empty when the block cannot be
  // opened.
  static std::string ReadUtf8(std::int32_t id);

  // Opens the block and reads its header; the destructor closes it and notifies its sender.
  explicit IpcMessageReader(std::int32_t id);
  ~IpcMessageReader() override;

  // The text up to its terminator, as UTF-8 (an unpaired surrogate becomes U+FFFD): what the XML
  // parser and the engine take. Converted piece by piece, so the UTF-16 text is never held whole.
  // Empty when the text does not fit in memory.
  std::string Utf8Text() const;

  int openedHandle = -1;

 private:
  bool headerRead_ = false;
  std::size_t textUnits_ = 0;  // as many as the header claims and the object holds
};

}  // namespace lira
