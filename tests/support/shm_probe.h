// Looking at shared-memory objects from outside, as the tests' witness of what exists.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lira {

std::string BlockPath(std::int32_t id);  // the object's file under /dev/shm
// The object's bytes, or nothing when it does not exist.
std::optional<std::string> BlockBytes(std::int32_t id);
// Creates the object with exactly `bytes` as its content; false when the name is taken (errno
// EEXIST): it may be another program's, which is left alone.
bool WriteBlock(std::int32_t id, const std::string& bytes);
// Writes a block under a name no one else uses now; its identifier.
std::int32_t WriteNewBlock(const std::string& bytes);
void RemoveBlock(std::int32_t id);
// A 32-bit word of the block's header.
std::uint32_t HeaderWord(const std::string& bytes, std::size_t offset);
// The names of every block under /dev/shm ("CM_IPC_FILEMAPPING_MAPPING_<id>").
std::vector<std::string> BlockNames();
// The names of the blocks that process `pid` holds open.
std::vector<std::string> BlocksHeldBy(pid_t pid);
// The window named in the header of the block `name` (its notifyWindow), or nothing when the
// block is gone or too short for a header.
std::optional<std::uint32_t> NotifyWindowOf(const std::string& name);
// The blocks of one client session. While its preview runs (`preview` > 0): those the preview holds
// open and those this process holds open whose header names one of `windows`. Once it ended
// (`preview` 0): those created since `before` was taken whose header names one of `windows`,
// which a session on another display with the same window ids may also match. Other programs on
// the machine use blocks too; these are the ones a session of ours may leave behind.
std::vector<std::string> SessionBlocks(pid_t preview, const std::set<std::uint32_t>& windows,
                                       const std::set<std::string>& before);
// A base for identifiers that no other test process uses at the same time.
std::uint32_t UniqueIdentifierBase();

}  // namespace lira
