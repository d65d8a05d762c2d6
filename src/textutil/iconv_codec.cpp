/*
 * Converts between UTF-16 strings and bytes in a named charset, going through iconv with UTF-16LE
 * bytes as the internal form. Encode and decode each open their own converter and run it until the
 * input is used up. Whenever iconv stops at input it cannot convert, the loop appends a
 * substitute, steps past that input and resumes, so one bad character does not lose the rest.
 */
#include "textutil/iconv_codec.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

#include "textutil/utf16_bytes.h"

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
      // Room for four output bytes per input byte: 10 bytes left gives 56. The extra 16 leave
      // space for a reset sequence when no input remains. If it still runs out, E2BIG loops round
      // with in already advanced.
      out.resize(used + inLeft * 4 + 16);
      char* dst = out.data() + used;
      std::size_t dstLeft = out.size() - used;
      char* src = const_cast<char*>(in);
      const std::size_t r = iconv(cd_, in == nullptr ? nullptr : &src, &inLeft, &dst, &dstLeft);
      // Saved at once, because the calls that follow may overwrite errno, and the callers depend
      // on it.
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
    // A null input makes iconv write whatever returns the output to its initial shift state.
    const char* none = nullptr;
    std::size_t zero = 0;
    Convert(none, zero, out);
  }

 private:
  iconv_t cd_;
};

bool IsC1(unsigned char c) { return c >= 0x80 && c <= 0x9F; }

// Length in bytes of the UTF-16LE character at p: a surrogate pair counts as one.
std::size_t Utf16CharBytes(const char* p, std::size_t left) {
  const auto unit = [&](std::size_t k) {
    return static_cast<unsigned>(static_cast<unsigned char>(p[k]) |
                                 static_cast<unsigned char>(p[k + 1]) << 8);
  };
  // Four bytes must be left before the second unit is read; a lone surrogate falls through and
  // counts as two bytes.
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

std::string EncodeWithIconv(std::u16string_view s, const std::string& charset, bool c1AsBytes) {
  Converter conv(charset, kUtf16);
  // With no converter, the result has one '?' per UTF-16 unit, so a surrogate pair gives two here
  // but one in the loop below.
  if (!conv.ok()) return std::string(s.size(), '?');
  const std::string input = Utf16ToBytes(s, false);
  const std::string question = Utf16ToBytes(u"?", false);
  std::string out;
  const char* in = input.data();
  std::size_t inLeft = input.size();
  while (!conv.Convert(in, inLeft, out)) {
    const std::size_t skip = Utf16CharBytes(in, inLeft);
    // Little-endian order puts the low byte first, so U+0081 arrives as 81 00 and goes out as the
    // single byte 81.
    const bool c1 = skip == 2 && in[1] == 0 && IsC1(static_cast<unsigned char>(in[0]));
    if (c1AsBytes && c1) {
      out.push_back(in[0]);
      in += skip;
      inLeft -= skip;
      continue;
    }
    in += skip;
    inLeft -= skip;
    const char* q = question.data();
    std::size_t qLeft = question.size();
    // The '?' passes through the same converter, so it is written correctly in whatever shift
    // state the output is in.
    conv.Convert(q, qLeft, out);
  }
  conv.Finish(out);
  return out;
}

std::u16string DecodeWithIconv(std::string_view bytes, const std::string& charset, bool c1AsBytes) {
  Converter conv(kUtf16, charset);
  if (!conv.ok()) return std::u16string(bytes.size(), u'\uFFFD');
  const std::string replacement = Utf16ToBytes(u"\uFFFD", false);
  std::string out;
  const char* in = bytes.data();
  std::size_t inLeft = bytes.size();
  while (!conv.Convert(in, inLeft, out)) {
    const auto byte = static_cast<unsigned char>(*in);
    out += c1AsBytes && IsC1(byte) ? Utf16ToBytes(std::u16string(1, byte), false) : replacement;
    if (errno == EINVAL) break;  // a sequence cut off by the end of the input
    // Only one byte is skipped, so decoding retries at the very next byte and a longer bad
    // sequence may yield several replacements.
    ++in;
    --inLeft;
  }
  return Utf16FromBytes(out, false);
}

}  // namespace lira
