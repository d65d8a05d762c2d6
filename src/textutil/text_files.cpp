// Text files in a chosen or detected encoding, read as a list of lines like the mail client's
// own string lists do.
#include "textutil/text_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace lira {
namespace {

using Lines = std::vector<std::u16string>;

// A one-line read this much shorter than the file means the encoding was wrong.
constexpr std::uint64_t kShortfallLimit = 10;

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes now so that a late write error shows; false on error.
  bool Close() { return ::close(Release()) == 0; }

 private:
  int fd_;
};

bool IsRegularFile(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

std::uint64_t ListedSize(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

// Only regular files are read, so a pipe or device name can never hang us; -1 otherwise.
int OpenRegularFile(const std::string& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  return fd.get() >= 0 && IsRegularFile(fd.get()) ? fd.Release() : -1;
}

std::string ReadAll(const std::string& path) {
  const FileDescriptor fd(OpenRegularFile(path));
  if (fd.get() < 0) return {};
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got == 0 ? bytes : std::string{};
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

bool StartsWithBytes(std::string_view bytes, std::string_view head) {
  return !head.empty() && bytes.substr(0, head.size()) == head;
}

// Lines end at CR LF, LF or CR; a final line break does not open another line.
Lines SplitLines(std::u16string_view text) {
  Lines lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of(u"\r\n", start);
    if (end == std::u16string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1);
  }
  return lines;
}

// A UTF-8 read is strict: malformed bytes give no text at all, which the caller detects.
std::u16string DecodeForLines(std::string_view bytes, TextEncoding e) {
  if (e != TextEncoding::UTF8) return DecodeText(bytes, e);
  std::u16string text;
  TryFromUtf8(bytes, text);
  return text;
}

// A mark of the encoding in use is never part of the text.
Lines DecodeLines(std::string_view bytes, TextEncoding e) {
  if (StartsWithBytes(bytes, Preamble(e))) bytes.remove_prefix(Preamble(e).size());
  return SplitLines(DecodeForLines(bytes, e));
}

std::u16string JoinLines(const Lines& lines) {
  std::u16string text;
  for (const std::u16string& line : lines) {
    if (&line != &lines.front()) text += u"\r\n";
    text += line;
  }
  return text;
}

// At most one line whose ANSI form (with its line break) falls well short of the file size.
bool ReadCameUpShort(const Lines& lines, std::uint64_t fileSize) {
  if (lines.size() > 1) return false;
  const std::u16string text = lines.empty() ? std::u16string{} : lines.front() + u"\r\n";
  return ToAnsi(text).size() + kShortfallLimit < fileSize;
}

}  // namespace

// The sniff of the file's start (UTF-8 and UTF-16 LE marks, then the UTF-8 guess), and where it
// finds none, the line list's own choice (a UTF-16 BE mark, else ANSI).
TextEncoding DetectTextFileEncoding(std::string_view head) {
  const TextEncoding marked = EncodingFromPreamble(head);
  if (marked != TextEncoding::Unspecified) return marked;
  return IsUTF8Bytes(head.substr(0, kTextFileSniffBytes)) ? TextEncoding::UTF8 : TextEncoding::ANSI;
}

std::u16string LoadTextFile(const std::u16string& fileName, TextEncoding encoding) {
  const std::string path = ToUtf8(fileName);
  const std::uint64_t size = ListedSize(path);
  const std::string bytes = ReadAll(path);
  if (encoding == TextEncoding::Unspecified) encoding = DetectTextFileEncoding(bytes);
  Lines lines = DecodeLines(bytes, encoding);
  if (ReadCameUpShort(lines, size)) {
    if (encoding == TextEncoding::UTF8) {
      lines = DecodeLines(bytes, TextEncoding::ASCII);
    } else if (encoding == TextEncoding::ASCII) {
      lines = DecodeLines(bytes, TextEncoding::UTF8);
    }
  }
  return JoinLines(lines);
}

bool WriteTextFile(int fd, std::u16string_view text, TextEncoding encoding) {
  if (encoding == TextEncoding::Unspecified) encoding = TextEncoding::UTF8;
  std::string bytes(Preamble(encoding));
  bytes += EncodeText(text, encoding);
  const off_t start = ::lseek(fd, 0, SEEK_CUR);
  return start >= 0 && WriteAll(fd, bytes) &&
         ::ftruncate(fd, start + static_cast<off_t>(bytes.size())) == 0;
}

bool SaveTextFile(const std::u16string& fileName, std::u16string_view text, TextEncoding encoding) {
  // New files are private: they hold mail content.
  FileDescriptor fd(::open(ToUtf8(fileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (fd.get() < 0 || !IsRegularFile(fd.get())) return false;
  if (!WriteTextFile(fd.get(), text, encoding)) return false;
  return fd.Close();
}

}  // namespace lira
