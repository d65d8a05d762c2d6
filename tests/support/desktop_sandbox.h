// A private freedesktop environment for a test program: its own application entries and
// default-application choices (on top of the system's MIME database), and one recorder program
// that stands in for every application and writes the arguments it got to a file.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace lira::test {

// Created before the first test, so before GLib reads the XDG folders; removed after the last.
class DesktopSandbox {
 public:
  static const std::string& Root();
  // The folder of the stand-in programs: "record-args" and "xdg-open".
  static std::string BinDir() { return Root() + "/bin"; }
};

// The stand-ins write to $LIRA_RECORD_DIR/<tag>.args, tag being their first argument.
void SetRecordDir(const std::string& dir);

// The arguments the stand-in with `tag` got, after its tag; nullopt when it did not write them
// within the time-out.
std::optional<std::vector<std::string>> WaitForRecord(
    const std::string& dir, const std::string& tag,
    std::chrono::milliseconds timeout = std::chrono::seconds(15));

}  // namespace lira::test
