#include "textutil/iconv_codec.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace lira {
namespace {

constexpr const char* kUtf16 = "UTF-16LE";

class Converter {
 public:
  Converter(const std::string& to, const std::string& from)
      : cd_(iconv_open(to.c_str(), from.c_str())) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts as much of [in, in+inLeft) as it can, appending to out. Returns false with errno
  // set on EILSEQ or EINVAL; in/inLeft then point at the offending input.
  bool Convert(const char*& in, std::size_t& inLeft, std::string& out) {
    for (;;) {
      const std::size_t used = out.size();
      out.resize(used + inLeft * 4 + 16);
      char* dst = out.data() + used;
      std::size_t dstLeft = out.size() - used;
      char* src = const_cast<char*>(in);
      const std::size_t r = iconv(cd_, in == nullptr ? nullptr : &src, &inLeft, &dst, &dstLeft);
      const int err = errno;
      in = src;
      out.resize(out.size() - dstLeft);
      if (r != static_cast<std::size_t>(-1)) return true;
      if (err != E2BIG) {
        errno = err;
        return false;
      }
    }
  }

  // Ends a stateful output (UTF-7's shifted run).
  void Finish(std::string& out) {
    const char* none = nullptr;
    std::size_t zero = 0;
    Convert(none, zero, out);
  }

 private:
  iconv_t cd_;
};

std::string Utf16Bytes(std::u16string_view s) {
  std::string bytes;
  bytes.reserve(s.size() * 2);
  for (const char16_t c : s) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

std::u16string FromUtf16Bytes(std::string_view bytes) {
  std::u16string s;
  s.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    s.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      static_cast<unsigned char>(bytes[i + 1]) << 8));
  }
  return s;
}

// Length in bytes of the UTF-16LE character at p: a surrogate pair counts as one.
std::size_t Utf16CharBytes(const char* p, std::size_t left) {
  const auto unit = [&](std::size_t k) {
    return static_cast<unsigned>(static_cast<unsigned char>(p[k]) |
                                 static_cast<unsigned char>(p[k + 1]) << 8);
  };
  if (left >= 4 && unit(0) >= 0xD800 && unit(0) <= 0xDBFF && unit(2) >= 0xDC00 &&
      unit(2) <= 0xDFFF) {
    return 4;
  }
  return std::min<std::size_t>(2, left);
}

}  // namespace

std::string CharsetOfCodePage(int codePage) {
  if (codePage == 65001) return "UTF-8";
  if (codePage == 20127) return "ASCII";
  return "CP" + std::to_string(codePage);
}

bool IconvSupports(const std::string& charset) { return Converter(kUtf16, charset).ok(); }

std::string EncodeWithIconv(std::u16string_view s, const std::string& charset) {
  Converter conv(charset, kUtf16);
  if (!conv.ok()) return std::string(s.size(), '?');
  const std::string input = Utf16Bytes(s);
  const std::string question = Utf16Bytes(u"?");
  std::string out;
  const char* in = input.data();
  std::size_t inLeft = input.size();
  while (!conv.Convert(in, inLeft, out)) {
    const std::size_t skip = Utf16CharBytes(in, inLeft);
    in += skip;
    inLeft -= skip;
    const char* q = question.data();
    std::size_t qLeft = question.size();
    conv.Convert(q, qLeft, out);
  }
  conv.Finish(out);
  return out;
}

std::u16string DecodeWithIconv(std::string_view bytes, const std::string& charset) {
  Converter conv(kUtf16, charset);
  if (!conv.ok()) return std::u16string(bytes.size(), u'\uFFFD');
  const std::string replacement = Utf16Bytes(u"\uFFFD");
  std::string out;
  const char* in = bytes.data();
  std::size_t inLeft = bytes.size();
  while (!conv.Convert(in, inLeft, out)) {
    out += replacement;
    if (errno == EINVAL) break;  // a sequence cut off by the end of the input
    ++in;
    --inLeft;
  }
  return FromUtf16Bytes(out);
}

}  // namespace lira
