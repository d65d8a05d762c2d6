// A text through a shared-memory block (send, read, release) beside a plain copy of its bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "parentlink/ipc_message.h"

namespace lira {
namespace {

// Two bytes make one UTF-16 unit: 1024 bytes give 512 letters, and an odd count rounds down.
std::u16string TextOfBytes(std::int64_t bytes) {
  return std::u16string(static_cast<std::size_t>(bytes / 2), u'x');
}

void BM_SendAndReadText(benchmark::State& state) {
  const std::u16string text = TextOfBytes(state.range(0));
  for (auto _ : state) {
    // Each pass creates its own block and releases it below, so blocks do not pile up over the
    // iterations.
    const std::int32_t id = IpcMessageSender::SendText(0, text);
    std::uint32_t handle = 0;
    {
      // The inner scope ends the reader before the block is released; the handle is copied out
      // because it is needed after the reader is gone.
      IpcMessageReader message(id);
      handle = message.mappingHandle;
      benchmark::DoNotOptimize(message.Utf8Text().data());
    }
    IpcMessageSender::ReleaseMapping(handle);
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_Memcpy(benchmark::State& state) {
  const std::u16string text = TextOfBytes(state.range(0));
  // Allocated once up front, so the loop times the copying alone.
  std::u16string copy(text.size(), u'\0');
  for (auto _ : state) {
    std::memcpy(copy.data(), text.data(), text.size() * 2);
    benchmark::DoNotOptimize(copy.data());
    // Makes the compiler assume the copied bytes are read, so it cannot drop the memcpy.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

// Both benchmarks take the same sizes, 1 KiB, 1 MiB and 16 MiB, so their rates compare line by
// line.
BENCHMARK(BM_SendAndReadText)->Arg(1 << 10)->Arg(1 << 20)->Arg(16 << 20);
BENCHMARK(BM_Memcpy)->Arg(1 << 10)->Arg(1 << 20)->Arg(16 << 20);

}  // namespace
}  // namespace lira
