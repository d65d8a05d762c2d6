// Blocks written by hand, as a faulty client would write them: malformed documents, headers that
// lie about their size, objects too short for a header. The preview must survive each one and
// release every block it reads; the ones it must not read are removed here.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/window_message.h"

namespace lira {

struct RawBlock {
  std::int32_t id;
  std::uint32_t handle;  // as written in the header
};

class RawBlocks {
 public:
  // Release notices for these blocks go to `notifyWindow`.
  explicit RawBlocks(WindowHandle notifyWindow);
  ~RawBlocks();  // removes every block still there
  RawBlocks(const RawBlocks&) = delete;
  RawBlocks& operator=(const RawBlocks&) = delete;

  // A block whose header names `text` but claims `claimedBytes` of payload (the true size when
  // not given).
  RawBlock WithText(std::u16string_view text, std::optional<std::uint32_t> claimedBytes = {});
  // A block of `size` bytes, too few for a header.
  RawBlock Truncated(std::size_t size);
  // An identifier that names no block.
  std::int32_t Unused();

  // A release notice arrived for `handle`: true when it named one of these blocks, which is
  // then removed.
  bool Release(std::uint32_t handle);
  // Removes every block still there; how many there were.
  std::size_t RemoveAll();

 private:
  RawBlock Create(const std::string& bytes, std::uint32_t handle);

  WindowHandle notifyWindow_;
  std::uint32_t nextId_;
  std::uint32_t nextHandle_ = 0x80000000u;  // far from the client library's tokens
  std::map<std::uint32_t, std::int32_t> byHandle_;
};

}  // namespace lira
