// ReplaceFiles on an update of about 5,000 files and 300 MB over an existing installation,
// beside "cp -a" of the same tree over a copy of it.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "textutil/encoding.h"
#include "upgrader/file_ops.h"
#include "upgrader/params.h"
#include "upgrader/replace_files.h"

extern char** environ;

namespace lira {
namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 5000;
constexpr int kFolders = 250;
constexpr std::size_t kTotalBytes = 300u << 20;

class NoProgress : public IReplaceProgress {
 public:
  void SetProgress(int) override {}
};

void Run(std::vector<std::string> argv) {
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) == 0) {
    waitpid(pid, nullptr, 0);
  }
}

// The tree: kFiles files in kFolders folders, sizes spread around the mean, and its snapshot.
struct Workspace {
  Workspace() {
    std::string pattern = (fs::temp_directory_path() / "lira-bench-XXXXXX").string();
    root = mkdtemp(pattern.data());
    std::mt19937 random(42);
    const std::size_t mean = kTotalBytes / kFiles;
    std::uniform_int_distribution<std::size_t> size(mean / 4, mean * 7 / 4);
    std::string block(mean * 2, 'x');
    for (auto& c : block) c = static_cast<char>(random());
    snapshot = "C:\\Zelq\\\r\n";
    for (int i = 0; i < kFiles; ++i) {
      const std::string relative =
          "dir" + std::to_string(i % kFolders) + "/file" + std::to_string(i) + ".bin";
      fs::create_directories((master() / relative).parent_path());
      std::ofstream(master() / relative, std::ios::binary)
          .write(block.data(), static_cast<std::streamsize>(size(random)));
      snapshot +=
          "dir" + std::to_string(i % kFolders) + "\\file" + std::to_string(i) + ".bin|0|0|0\r\n";
    }
    Run({"cp", "-a", master().string(), (root / "inst").string()});
    Run({"cp", "-a", master().string(), (root / "inst-cp").string()});
  }
  ~Workspace() { fs::remove_all(root); }

  fs::path master() const { return root / "master"; }
  // A fresh update folder: hard links to the master tree plus the snapshot file.
  void MakeUpdate() const {
    Run({"cp", "-al", master().string(), (root / "upd").string()});
    std::ofstream(root / "upd" / "snap.txt", std::ios::binary) << snapshot;
  }

  fs::path root;
  std::string snapshot;
};

Workspace& Shared() {
  static Workspace workspace;
  return workspace;
}

void BM_ReplaceFiles(benchmark::State& state) {
  Workspace& w = Shared();
  UpgradeParams params;
  params.snapshotFile = FromUtf8((w.root / "upd" / "snap.txt").string());
  params.installFolder = FromUtf8((w.root / "inst").string());
  PosixFileOps files;
  NoProgress progress;
  for (auto _ : state) {
    state.PauseTiming();
    w.MakeUpdate();
    state.ResumeTiming();
    if (!ReplaceFiles(params, files, progress)) state.SkipWithError("ReplaceFiles failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotalBytes));
}

void BM_CpA(benchmark::State& state) {
  Workspace& w = Shared();
  for (auto _ : state) {
    Run({"cp", "-a", (w.master() / ".").string(), (w.root / "inst-cp").string()});
    if (state.range(0)) sync();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotalBytes));
}

BENCHMARK(BM_ReplaceFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CpA)
    ->ArgName("sync")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace
}  // namespace lira
