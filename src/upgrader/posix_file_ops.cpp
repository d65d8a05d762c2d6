/*
 * Carries out the file steps of an upgrade with calls relative to two held folders: update_ is
 * read and cleaned up, installation_ is written. OpenUpdate and OpenInstallation have to succeed
 * first, since a tree without a root answers each lookup with -1. The other steps mostly split a
 * name into folder and last name, ask the tree for the folder's descriptor and act on the last
 * name alone. Such a descriptor is valid only until the next call on the same tree, which shapes
 * the order of the steps.
 */
#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>

#include "textutil/encoding.h"
#include "upgrader/beneath.h"
#include "upgrader/file_ops.h"
#include "upgrader/folder_identity.h"
#include "upgrader/unique_fd.h"

namespace lira {
namespace {

// {folder part, last name} of a relative name.
std::pair<std::string, std::string> SplitLast(const std::string& relative) {
  // "a/b/c" gives {"a/b", "c"} and "c" gives {"", "c"}. A name ending in "/" gets an empty last
  // name, which IsUpdateFile, FileExists and DeleteTree refuse.
  const auto slash = relative.find_last_of('/');
  if (slash == std::string::npos) return {{}, relative};
  return {relative.substr(0, slash), relative.substr(slash + 1)};
}

// "/tmp/up//" becomes "/tmp/up", but a lone "/" stays. DeleteUpdateFiles relies on this when it
// takes the text after the last slash as the folder's own name.
std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool WriteAll(int out, const char* bytes, std::size_t size) {
  for (std::size_t put = 0; put < size;) {
    // write may accept only part of the bytes, so the loop goes on from where it stopped.
    const ssize_t w = write(out, bytes + put, size - put);
    if (w < 0) return false;
    put += static_cast<std::size_t>(w);
  }
  return true;
}

// The size seen at the open, no more: a file that someone keeps appending to cannot keep the
// copy going. The kernel copies where it can; across file systems, or where it refuses, a plain
// read-and-write loop takes over.
bool CopyBytes(int in, int out, off_t size) {
  bool inKernel = true;
  char buf[1 << 16];
  for (off_t done = 0; done < size;) {
    const auto want = static_cast<size_t>(size - done);
    ssize_t n = 0;
    if (inKernel) {
      // With null offsets the call advances both descriptors' own positions, so the read loop can
      // take over at the byte where the kernel stopped.
      n = copy_file_range(in, nullptr, out, nullptr, want, 0);
      if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
        inKernel = false;
        continue;
      }
    } else {
      // Asks for no more than is left: with size 70000 the first read asks for 65536 bytes and,
      // once that is filled, the next for 4464.
      n = read(in, buf, std::min(sizeof buf, want));
      if (n > 0 && !WriteAll(out, buf, static_cast<std::size_t>(n))) return false;
    }
    if (n < 0) return false;
    if (n == 0) return true;  // the source shrank
    done += n;
  }
  return true;
}

// Also false when the name does not exist, so a file that is new to the installation can be
// copied.
bool IsLink(int dir, const std::string& name) {
  struct stat st {};
  return fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

// Without O_NOFOLLOW a link in the given path is followed, but only once: the descriptor then
// stays on the folder it led to.
UniqueFd OpenFolder(const std::string& path) {
  return UniqueFd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// HOME comes before the password entry; when neither gives a path the result is empty, which
// IsDeletableUpdateFolder accepts.
std::string HomePath() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return {};
}

// The folder names leading to relative, each as its own relative path, deepest first.
std::vector<std::string> FoldersDeepestFirst(const std::set<std::string>& files) {
  // For "a/b/x" and "a/y" the set holds "a" and "a/b", each once, and the result is "a/b", "a".
  // The order matters because a folder can be removed only after the folders in it.
  std::set<std::string> folders;
  for (const auto& file : files) {
    std::string key;
    const auto names = PathNames(SplitLast(file).first);
    for (const auto& name : names.value_or(std::vector<std::string>{})) {
      key += key.empty() ? name : "/" + name;
      folders.insert(key);
    }
  }
  std::vector<std::string> ordered(folders.begin(), folders.end());
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
    return std::count(a.begin(), a.end(), '/') > std::count(b.begin(), b.end(), '/');
  });
  return ordered;
}

}  // namespace

bool PosixFileOps::OpenUpdate(const std::u16string& folder) {
  // Kept because removing the update folder at the end needs its name within its parent, which a
  // descriptor does not give.
  updatePath_ = WithoutTrailingSlashes(ToUtf8(folder));
  UniqueFd fd = updatePath_.empty() ? UniqueFd() : OpenFolder(updatePath_);
  // Root must not read through, or delete in, a folder that another user can change.
  if (!fd.ok() || (geteuid() == 0 && !IsTrustedByRoot(fd.get()))) return false;
  // The check for root ran on this descriptor, not on the path, so the folder examined is the one
  // used from now on.
  update_ = FolderTree(std::move(fd));
  return true;
}

bool PosixFileOps::OpenInstallation(const std::u16string& folder) {
  UniqueFd fd = folder.empty() ? UniqueFd() : OpenFolder(ToUtf8(folder));
  if (!fd.ok()) return false;
  installation_ = FolderTree(std::move(fd));
  return true;
}

UniqueFd PosixFileOps::OpenUpdateFile(const std::string& name, struct stat& st) {
  const auto [folder, leaf] = SplitLast(name);
  return OpenRegularFileAt(update_.Open(folder), leaf, st, looked_);
}

std::optional<std::string> PosixFileOps::ReadUpdateFile(const std::u16string& name) {
  struct stat st {};
  const UniqueFd in = OpenUpdateFile(ToUtf8(name), st);
  if (!in.ok()) return std::nullopt;
  std::string bytes;
  char buf[1 << 16];
  for (ssize_t n; (n = read(in.get(), buf, sizeof buf)) != 0;) {
    // A read error drops what was gathered, so that part of a file is never returned as the whole.
    if (n < 0) return std::nullopt;
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  return bytes;
}

bool PosixFileOps::IsUpdateFile(const std::u16string& name) {
  const auto [folder, leaf] = SplitLast(ToUtf8(name));
  struct stat st {};
  const int dir = update_.Open(folder);
  // Open refuses links on the way, and AT_SYMLINK_NOFOLLOW makes a link at the end count as a
  // link, not as the file it leads to.
  return dir >= 0 && !leaf.empty() && fstatat(dir, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISREG(st.st_mode);
}

bool PosixFileOps::FileExists(const std::u16string& name) {
  const auto [folder, leaf] = SplitLast(ToUtf8(name));
  const int dir = installation_.Open(folder);
  struct stat st {};
  // Also false when the folder leading to the name cannot be reached, since Open then gives -1.
  return dir >= 0 && !leaf.empty() && fstatat(dir, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
         !S_ISDIR(st.st_mode);
}

bool PosixFileOps::MakeFolders(const std::u16string& name) {
  const std::string folder = SplitLast(ToUtf8(name)).first;
  // The callback runs only for folders that have to be made; existing ones keep their mode. For
  // "a/b/x" with neither folder installed it is asked for "a", then for "a/b". A folder that the
  // update lacks makes it return false, which ends the whole call.
  return installation_.Make(folder, [this](const std::string& relative, mode_t& mode) {
    struct stat st {};
    const int like = update_.Open(relative);
    if (like < 0 || fstat(like, &st) != 0) return false;
    mode = InstalledMode(st.st_mode);
    return true;
  }) >= 0;
}

bool PosixFileOps::CopyFile(const std::u16string& name) {
  const auto [folder, leaf] = SplitLast(ToUtf8(name));
  struct stat st {};
  const UniqueFd in = OpenRegularFileAt(update_.Open(folder), leaf, st, looked_);
  // No later step here calls installation_ again, so this descriptor stays valid up to the rename.
  // The draft is made in this same folder because a rename cannot cross file systems.
  const int to = installation_.Open(folder);
  if (!in.ok() || to < 0 || IsLink(to, leaf)) return false;

  // A short name of its own, so that a destination name near the length limit still fits.
  std::string draft;
  UniqueFd out;
  // O_EXCL refuses a name that is taken, so a draft left by an earlier run is passed over, not
  // overwritten. EEXIST moves on to the next number, another error gives up at once, and so do 100
  // taken names.
  for (int tries = 0; !out.ok() && tries < 100; ++tries) {
    draft = ".lirapatch-" + std::to_string(pid_) + "-" + std::to_string(++draftCount_);
    // Mode 0600 keeps the unfinished draft private until fchmod gives it its final mode.
    out = UniqueFd(
        openat(to, draft.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out.ok() && errno != EEXIST) return false;
  }
  if (!out.ok()) return false;
  // Set only after the bytes are written, since writing would give the draft a new modification
  // time.
  const timespec times[2] = {st.st_atim, st.st_mtim};
  // The draft gets its whole content and mode before its name becomes the destination's, so a
  // destination is only ever the old file or the whole new one.
  const bool written = CopyBytes(in.get(), out.get(), st.st_size) &&
                       fchmod(out.get(), InstalledMode(st.st_mode)) == 0 &&
                       futimens(out.get(), times) == 0;
  // Until the rename succeeds the destination is untouched, so on failure only the draft has to
  // go.
  if (!written || renameat(to, draft.c_str(), to, leaf.c_str()) != 0) {
    unlinkat(to, draft.c_str(), 0);
    return false;
  }
  return true;
}

bool PosixFileOps::RenameFile(const std::u16string& from, const std::u16string& to) {
  const auto [fromFolder, fromLeaf] = SplitLast(ToUtf8(from));
  const auto [toFolder, toLeaf] = SplitLast(ToUtf8(to));
  const int source = installation_.Open(fromFolder);
  // Both folders come from the same tree, and the second Open may close the folders held for the
  // first. The duplicate keeps the source usable.
  const UniqueFd held(source < 0 ? -1 : fcntl(source, F_DUPFD_CLOEXEC, 0));
  const int dest = installation_.Open(toFolder);
  if (!held.ok() || dest < 0 || IsLink(held.get(), fromLeaf)) return false;
  if (renameat2(held.get(), fromLeaf.c_str(), dest, toLeaf.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  // These two mean that the flag or the call is not supported; other errors, EEXIST among them,
  // are final.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without RENAME_NOREPLACE.
  struct stat st {};
  // The entry itself is looked at, so even a link that leads nowhere counts as taken.
  if (fstatat(dest, toLeaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return false;
  return renameat(held.get(), fromLeaf.c_str(), dest, toLeaf.c_str()) == 0;
}

bool PosixFileOps::DeleteFile(const std::u16string& name) {
  const auto [folder, leaf] = SplitLast(ToUtf8(name));
  const int dir = installation_.Open(folder);
  // Without AT_REMOVEDIR this removes a link itself and refuses a folder.
  return dir >= 0 && unlinkat(dir, leaf.c_str(), 0) == 0;
}

bool PosixFileOps::DeleteTree(const std::u16string& name) {
  const auto [folder, leaf] = SplitLast(ToUtf8(name));
  const int dir = installation_.Open(folder);
  struct stat st {};
  if (dir < 0 || leaf.empty()) return false;
  // A name that is already gone counts as deleted; another error does not.
  if (fstatat(dir, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return unlinkat(dir, leaf.c_str(), 0) == 0;
  // O_NOFOLLOW makes the open fail if a link has taken the folder's place since the check above.
  const UniqueFd sub(openat(dir, leaf.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  const bool gone =
      sub.ok() && EmptyFolder(sub.get()) && unlinkat(dir, leaf.c_str(), AT_REMOVEDIR) == 0;
  // Held folders may have been inside it.
  installation_.Forget();
  return gone;
}

void PosixFileOps::Flush() {
  // syncfs covers the whole file system of the root folder, which stands in for an fsync per
  // copied file, so it belongs after the last copy.
  if (installation_.root() >= 0) syncfs(installation_.root());
}

bool PosixFileOps::MayCleanUpdate() {
  return update_.root() >= 0 &&
         IsDeletableUpdateFolder(update_.root(), installation_.root(), HomePath());
}

void PosixFileOps::DeleteUpdateFiles(const std::vector<std::u16string>& names) {
  std::set<std::string> files;
  for (const auto& name : names) {
    const std::string file = ToUtf8(name);
    const auto [folder, leaf] = SplitLast(file);
    const int dir = update_.Open(folder);
    struct stat st {};
    if (dir < 0 || leaf.empty() || fstatat(dir, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        S_ISDIR(st.st_mode)) {
      continue;
    }
    unlinkat(dir, leaf.c_str(), 0);
    // Recorded even if unlinkat failed: a file left behind only makes the removal of its folder
    // fail below.
    files.insert(file);
  }
  // A folder that still holds anything stays: rmdir removes only empty ones.
  for (const auto& folder : FoldersDeepestFirst(files)) {
    const auto [parent, leaf] = SplitLast(folder);
    const int dir = update_.Open(parent);
    if (dir >= 0) unlinkat(dir, leaf.c_str(), AT_REMOVEDIR);
  }
  // Held descriptors may belong to folders that were just removed, and a later Open must not find
  // them.
  update_.Forget();
  // The update folder itself, when the name still leads to the folder we worked in.
  const auto slash = updatePath_.find_last_of('/');
  // "/tmp/up" gives "/tmp" and "up", a plain "up" gives "." and "up", and "/up" gives an empty
  // parent, which is opened as "/".
  const std::string above = slash == std::string::npos ? "." : updatePath_.substr(0, slash);
  const std::string leaf = slash == std::string::npos ? updatePath_ : updatePath_.substr(slash + 1);
  const UniqueFd parent = OpenFolder(above.empty() ? "/" : above);
  struct stat named {
  }, self{};
  if (parent.ok() && fstatat(parent.get(), leaf.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
      fstat(update_.root(), &self) == 0 && named.st_dev == self.st_dev &&
      named.st_ino == self.st_ino) {
    unlinkat(parent.get(), leaf.c_str(), AT_REMOVEDIR);
  }
}

}  // namespace lira
