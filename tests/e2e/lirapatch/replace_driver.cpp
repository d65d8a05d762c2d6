// Runs the file replacement of an upgrade with lirapatch's own arguments ("-SnapFile:",
// "-ToPath:") and no window; writes one byte to stdout before each file so that a watcher can
// time its kill. Exit status 0 when every file was replaced.
#include <unistd.h>

#include <exception>

#include "upgrader/file_ops.h"
#include "upgrader/params.h"
#include "upgrader/replace_files.h"

namespace {

class PipeProgress : public lira::IReplaceProgress {
 public:
  void SetProgress(int) override { (void)!write(STDOUT_FILENO, "+", 1); }
};

}  // namespace

int main(int argc, char** argv) {
  const auto args = lira::ArgsFromArgv(argc, argv);
  const lira::UpgradeParams params(args);
  lira::PosixFileOps files;
  PipeProgress progress;
  try {
    return lira::ReplaceFiles(params, files, progress) ? 0 : 1;
  } catch (const std::exception&) {
    return 2;
  }
}
