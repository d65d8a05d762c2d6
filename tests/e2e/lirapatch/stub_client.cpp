// Stands in for the mail client in end-to-end runs of lirapatch. With an argument it runs that
// many milliseconds ("forever" never ends); without one (as lirapatch restarts it) it appends
// a line to "restarted.log" beside itself and ends.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  if (argc < 2) {
    const auto self = std::filesystem::read_symlink("/proc/self/exe");
    std::ofstream(self.parent_path() / "restarted.log", std::ios::app) << getpid() << "\n";
    return 0;
  }
  const std::string arg = argv[1];
  if (arg == "forever") {
    for (;;) pause();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(arg)));
  return 0;
}
