/*
 * Turns the HTML of a display action into Base64 lines and back, choosing the byte encoding when
 * writing and leaving its detection to DecodeBase64Text when reading.
 */
#include "parentlink/wire/webmail_config_base64.h"

#include <glib.h>

#include <memory>

#include "textutil/encoding.h"
#include "textutil/text_files.h"

namespace lira {
namespace {

constexpr std::size_t kLineLength = 76;

std::string HtmlBytes(std::u16string_view html) {
  std::string ansi = ToAnsi(html);
  // The round trip reveals loss: a character the code page cannot hold comes back different, and
  // the UTF-8 form is used.
  if (FromAnsi(ansi) == html) return ansi;
  std::string utf8(Preamble(TextEncoding::UTF8));
  utf8 += ToUtf8(html);
  return utf8;
}

}  // namespace

std::u16string EncodeDirectHtml(std::u16string_view html) {
  const std::string bytes = HtmlBytes(html);
  std::unique_ptr<gchar, decltype(&g_free)> coded(
      g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size()), &g_free);
  const std::string_view text(coded.get());
  std::u16string out;
  out.reserve(text.size() + text.size() / kLineLength * 2);
  for (std::size_t i = 0; i < text.size(); i += kLineLength) {
    const std::string_view line = text.substr(i, kLineLength);
    out.append(line.begin(), line.end());
    // Only full lines get a break: 80 characters give 76, CR LF and 4, while exactly 76 end with
    // CR LF.
    if (line.size() == kLineLength) out += u"\r\n";
  }
  return out;
}

std::u16string DecodeDirectHtml(std::u16string_view coded) { return DecodeBase64Text(coded, u""); }

}  // namespace lira
