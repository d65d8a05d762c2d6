// Stands in for the mail client in end-to-end runs of lirapatch. With an argument it runs that
// many milliseconds ("forever" never ends); without one (as lirapatch restarts it) it appends
// who it runs as to the file named by LIRAPATCH_STUB_RECORD and ends:
// "uid=U gid=G groups=G1,G2 user=NAME home=HOME".
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string Groups() {
  std::vector<gid_t> groups(static_cast<std::size_t>(getgroups(0, nullptr)));
  groups.resize(
      static_cast<std::size_t>(getgroups(static_cast<int>(groups.size()), groups.data())));
  std::string text;
  for (const gid_t g : groups) text += (text.empty() ? "" : ",") + std::to_string(g);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::ofstream(Env("LIRAPATCH_STUB_RECORD"), std::ios::app)
        << "uid=" << getuid() << " gid=" << getgid() << " groups=" << Groups()
        << " user=" << Env("USER") << " home=" << Env("HOME") << "\n";
    return 0;
  }
  const std::string arg = argv[1];
  if (arg == "forever") {
    for (;;) pause();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(arg)));
  return 0;
}
