#include "preview/conductor/private_temp_files.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <utility>

#include "platform/files/private_folder.h"
#include "textutil/encoding.h"
#include "textutil/text_files.h"

namespace lira {
namespace {

constexpr int kAttempts = 8;  // a name taken in between is someone else's: try another

// Twelve letters or digits from the system's random source (71 bits): a name no one can guess
// and take first. Empty when the source fails.
std::string RandomName() {
  constexpr std::string_view kAlphabet =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::array<unsigned char, 12> bytes{};
  if (getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) return {};
  std::string name;
  for (const unsigned char byte : bytes) name += kAlphabet[byte % kAlphabet.size()];
  return name + ".html";
}

std::string InFolder(const std::string& folder, const std::string& name) {
  return folder.ends_with('/') ? folder + name : folder + '/' + name;
}

}  // namespace

PrivateTempFiles::PrivateTempFiles(Hooks hooks) : hooks_(std::move(hooks)) {}

PrivateTempFiles::~PrivateTempFiles() {
  // By name: in the folders used, no one else can rename or remove a file of ours.
  for (const std::string& path : paths_) unlink(path.c_str());
}

int PrivateTempFiles::Create(int dir, const std::string& folder, std::string& path) const {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::string name = RandomName();
    if (name.empty()) return -1;
    path = InFolder(folder, name);
    if (hooks_.named) hooks_.named(path);
    const int fd =
        openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

std::u16string PrivateTempFiles::Write(const std::u16string& folder, std::u16string_view text) {
  const std::string folderPath = ToUtf8(folder);
  const int dir = OpenFolderForPrivateFiles(folderPath);
  if (dir < 0) return {};
  std::string path;
  const int fd = Create(dir, folderPath, path);
  close(dir);
  if (fd < 0) return {};
  paths_.push_back(path);
  if (hooks_.created) hooks_.created(path);
  const bool written = WriteTextFile(fd, text, TextEncoding::Unspecified);
  return close(fd) == 0 && written ? FromUtf8(path) : std::u16string();
}

}  // namespace lira
