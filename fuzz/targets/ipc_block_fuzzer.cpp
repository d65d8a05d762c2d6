// A shared-memory block as any sender could leave it: any header, any payload, any object size
// (shorter or longer than its header says). Without a display the release notice just fails.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "parentlink/ipc_message.h"
#include "textutil/encoding.h"

namespace {

// An identifier of this process, so that parallel fuzzing jobs do not meet.
std::int32_t BlockId() { return static_cast<std::int32_t>(0x4C000000 | (getpid() & 0xFFFFFF)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lira;
  FuzzInput input(data, size);
  // The first byte (a few KiB step) makes the object larger than its content.
  const std::size_t extra = input.Byte() * 64;
  const std::string_view content = input.Rest();

  const std::int32_t id = BlockId();
  const std::string name = "/" + ToUtf8(MappingNameOf(id));
  shm_unlink(name.c_str());
  const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  if (fd < 0) return 0;
  const bool written =
      write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size()) &&
      ftruncate(fd, static_cast<off_t>(content.size() + extra)) == 0;
  close(fd);
  if (written) {
    const std::string text = IpcMessageReader::ReadUtf8(id);
    // At most three bytes for each code unit given, and always well-formed.
    if (text.size() > content.size() / 2 * 3) __builtin_trap();
    std::u16string decoded;
    if (!TryFromUtf8(text, decoded)) __builtin_trap();
  }
  shm_unlink(name.c_str());
  return 0;
}
