#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

#include "textutil/encoding.h"
#include "upgrader/beneath.h"
#include "upgrader/file_ops.h"
#include "upgrader/unique_fd.h"

namespace lira {
namespace {

std::string Parent(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool CopyBytes(int in, int out, off_t size) {
  off_t done = 0;
  while (done < size) {
    const ssize_t n =
        copy_file_range(in, nullptr, out, nullptr, static_cast<size_t>(size - done), 0);
    if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
      break;
    }
    if (n < 0) return false;
    if (n == 0) return true;  // the source shrank
    done += n;
  }
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = read(in, buf, sizeof buf);
    if (n == 0) return true;
    if (n < 0) return false;
    for (ssize_t put = 0; put < n;) {
      const ssize_t w = write(out, buf + put, static_cast<size_t>(n - put));
      if (w < 0) return false;
      put += w;
    }
  }
}

// The update folder, open; following links only in the path that leads to it.
UniqueFd OpenUpdateFolder(const UpdateFile& file) {
  return UniqueFd(open(ToUtf8(file.folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

UniqueFd OpenUpdateFile(const UpdateFile& file, struct stat& st) {
  const UniqueFd folder = OpenUpdateFolder(file);
  if (!folder.ok()) return UniqueFd();
  return OpenRegularFileBeneath(folder.get(), ToUtf8(file.relative), st);
}

}  // namespace

bool PosixFileOps::FileExists(const std::u16string& path) {
  struct stat st {};
  return !path.empty() && stat(ToUtf8(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool PosixFileOps::DirectoryExists(const std::u16string& path) {
  struct stat st {};
  return !path.empty() && stat(ToUtf8(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PosixFileOps::IsUpdateFile(const UpdateFile& file) {
  struct stat st {};
  return OpenUpdateFile(file, st).ok();
}

bool PosixFileOps::MakeFolders(const std::u16string& target, const UpdateFile& file) {
  const UniqueFd update = OpenUpdateFolder(file);
  if (!update.ok()) return false;
  const std::string root = WithoutTrailingSlashes(ToUtf8(target));
  const std::string relative = ToUtf8(file.relative);
  for (auto slash = relative.find('/'); slash != std::string::npos;
       slash = relative.find('/', slash + 1)) {
    const std::string part = relative.substr(0, slash);
    const std::string folder = root + "/" + part;
    struct stat st {};
    if (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    const UniqueFd like = OpenFolderBeneath(update.get(), part);
    if (!like.ok() || fstat(like.get(), &st) != 0) return false;
    // Made private first, so that nobody can use it before it has its final mode. Something
    // else in its place (a file, a link) fails: its mode is not ours to change.
    if (mkdir(folder.c_str(), 0700) != 0) return false;
    if (chmod(folder.c_str(), st.st_mode & kCarriedModeBits) != 0) return false;
  }
  return true;
}

bool PosixFileOps::CopyFile(const UpdateFile& from, const std::u16string& to) {
  const std::string dest = ToUtf8(to);
  struct stat st {};
  const UniqueFd in = OpenUpdateFile(from, st);
  if (!in.ok()) return false;

  // A short name of its own, so that a destination name near the length limit still fits.
  std::string temp = Parent(dest) + "/.lirapatch-XXXXXX";
  const UniqueFd out(mkostemp(temp.data(), O_CLOEXEC));
  if (!out.ok()) return false;
  const timespec times[2] = {st.st_atim, st.st_mtim};
  const bool written = CopyBytes(in.get(), out.get(), st.st_size) &&
                       fchmod(out.get(), st.st_mode & kCarriedModeBits) == 0 &&
                       futimens(out.get(), times) == 0;
  if (!written || rename(temp.c_str(), dest.c_str()) != 0) {
    unlink(temp.c_str());
    return false;
  }
  return true;
}

bool PosixFileOps::RenameFile(const std::u16string& from, const std::u16string& to) {
  const std::string src = ToUtf8(from);
  const std::string dst = ToUtf8(to);
  if (renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without RENAME_NOREPLACE.
  struct stat st {};
  if (lstat(dst.c_str(), &st) == 0) return false;
  return rename(src.c_str(), dst.c_str()) == 0;
}

bool PosixFileOps::DeleteFile(const std::u16string& path) {
  return unlink(ToUtf8(path).c_str()) == 0;
}

bool PosixFileOps::DeleteTree(const std::u16string& path) {
  const std::string root = WithoutTrailingSlashes(ToUtf8(path));
  if (root.empty()) return false;
  struct stat st {};
  if (lstat(root.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return unlink(root.c_str()) == 0;
  const UniqueFd folder(open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  return folder.ok() && EmptyFolder(folder.get()) && rmdir(root.c_str()) == 0;
}

void PosixFileOps::Flush(const std::u16string& folder) {
  const UniqueFd dir(open(ToUtf8(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.ok()) syncfs(dir.get());
}

std::u16string PosixFileOps::CanonicalPath(const std::u16string& path) {
  if (path.empty()) return {};
  std::unique_ptr<char, decltype(&std::free)> real(realpath(ToUtf8(path).c_str(), nullptr),
                                                   &std::free);
  return real ? FromUtf8(real.get()) : std::u16string();
}

bool PosixFileOps::IsMountPoint(const std::u16string& path) {
  const std::string dir = WithoutTrailingSlashes(ToUtf8(path));
  struct stat self {
  }, parent{};
  if (stat(dir.c_str(), &self) != 0 || stat((dir + "/..").c_str(), &parent) != 0) return false;
  return self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
}

std::u16string PosixFileOps::HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return FromUtf8(home);
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return FromUtf8(pw->pw_dir);
  return {};
}

}  // namespace lira
