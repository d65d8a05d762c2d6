#include "preview/conductor/private_temp_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <exception>
#include <utility>

#include "platform/files/private_folder.h"
#include "textutil/encoding.h"
#include "textutil/text_files.h"

namespace lira {
namespace {

std::string FreshPath(const std::u16string& folder) {
  try {
    return ToUtf8(UniqueFileName(folder, u".html"));
  } catch (const std::exception&) {
    return {};
  }
}

std::string NameInFolder(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

PrivateTempFiles::PrivateTempFiles(CreatedHook created) : created_(std::move(created)) {}

PrivateTempFiles::~PrivateTempFiles() {
  // By name: no one else can swap a name in a private folder.
  for (const std::string& path : paths_) unlink(path.c_str());
}

std::u16string PrivateTempFiles::Write(const std::u16string& folder, std::u16string_view text) {
  const int dir = OpenPrivateFolder(ToUtf8(folder));
  if (dir < 0) return {};
  const std::string path = FreshPath(folder);
  const int fd = path.empty() ? -1
                              : openat(dir, NameInFolder(path).c_str(),
                                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  close(dir);
  if (fd < 0) return {};
  paths_.push_back(path);
  if (created_) created_(path);
  const bool written = WriteTextFile(fd, text, TextEncoding::Unspecified);
  return close(fd) == 0 && written ? FromUtf8(path) : std::u16string();
}

}  // namespace lira
