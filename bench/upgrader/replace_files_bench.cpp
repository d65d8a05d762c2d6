// ReplaceFiles on an update over an existing installation, beside "cp -a" of the same tree over
// a copy of it: about 5,000 files and 300 MB, and 50,000 small files where the work per folder
// and per file shows; each with the page cache warm and dropped before every iteration (the
// cold runs need root, and are skipped without it).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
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

struct TreeShape {
  int files;
  int folders;
  std::size_t totalBytes;
};

constexpr TreeShape kShapes[] = {{5000, 250, 300u << 20}, {50000, 1000, 100u << 20}};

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

// Forgets every cached page, so that the next run reads from the disk; false without root.
bool DropCaches() {
  sync();
  std::ofstream drop("/proc/sys/vm/drop_caches");
  drop << "3\n";
  drop.flush();
  return static_cast<bool>(drop);
}

// The tree: files in folders, sizes spread around the mean, and its snapshot.
struct Workspace {
  explicit Workspace(const TreeShape& shape) {
    std::string pattern = (fs::temp_directory_path() / "lira-bench-XXXXXX").string();
    root = mkdtemp(pattern.data());
    std::mt19937 random(42);
    const std::size_t mean = shape.totalBytes / shape.files;
    std::uniform_int_distribution<std::size_t> size(mean / 4, mean * 7 / 4);
    std::string block(mean * 2, 'x');
    for (auto& c : block) c = static_cast<char>(random());
    snapshot = "C:\\Zelq\\\r\n";
    for (int i = 0; i < shape.files; ++i) {
      const std::string relative =
          "dir" + std::to_string(i % shape.folders) + "/file" + std::to_string(i) + ".bin";
      fs::create_directories((master() / relative).parent_path());
      std::ofstream(master() / relative, std::ios::binary)
          .write(block.data(), static_cast<std::streamsize>(size(random)));
      snapshot += "dir" + std::to_string(i % shape.folders) + "\\file" + std::to_string(i) +
                  ".bin|0|0|0\r\n";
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

Workspace& Shared(std::int64_t shape) {
  static std::unique_ptr<Workspace> workspaces[std::size(kShapes)];
  auto& workspace = workspaces[shape];
  if (!workspace) {
    for (auto& other : workspaces) other.reset();  // one tree on the disk at a time
    workspace = std::make_unique<Workspace>(kShapes[shape]);
  }
  return *workspace;
}

// Before an iteration, with the timing paused; false when a cold cache was asked for but
// cannot be had.
bool Prepare(benchmark::State& state, bool cold) {
  if (cold && !DropCaches()) {
    state.SkipWithError("dropping the page cache needs root");
    return false;
  }
  return true;
}

// Arguments: the tree's shape (index in kShapes), cold (1) or warm (0) cache.
void BM_ReplaceFiles(benchmark::State& state) {
  Workspace& w = Shared(state.range(0));
  UpgradeParams params;
  params.snapshotFile = FromUtf8((w.root / "upd" / "snap.txt").string());
  params.installFolder = FromUtf8((w.root / "inst").string());
  PosixFileOps files;
  NoProgress progress;
  for (auto _ : state) {
    state.PauseTiming();
    w.MakeUpdate();
    if (!Prepare(state, state.range(1) != 0)) break;
    state.ResumeTiming();
    if (!ReplaceFiles(params, files, progress)) state.SkipWithError("ReplaceFiles failed");
  }
}

// Arguments: the tree's shape, cold cache, sync after the copy.
void BM_CpA(benchmark::State& state) {
  Workspace& w = Shared(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    if (!Prepare(state, state.range(1) != 0)) break;
    state.ResumeTiming();
    Run({"cp", "-a", (w.master() / ".").string(), (w.root / "inst-cp").string()});
    if (state.range(2)) sync();
  }
}

// Each shape's runs one after the other, so that its tree is made once.
BENCHMARK(BM_ReplaceFiles)
    ->ArgNames({"shape", "cold"})
    ->ArgsProduct({{0}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_CpA)
    ->ArgNames({"shape", "cold", "sync"})
    ->Args({0, 0, 0})
    ->Args({0, 0, 1})
    ->Args({0, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_ReplaceFiles)
    ->ArgNames({"shape", "cold"})
    ->ArgsProduct({{1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_CpA)
    ->ArgNames({"shape", "cold", "sync"})
    ->Args({1, 0, 1})
    ->Args({1, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace
}  // namespace lira
