// URL decoding on single bytes, with the error texts callers may show or log.
#include <string>

#include "textutil/str_helpers.h"
#include "textutil/text_files.h"

namespace lira {

std::string URLDecode(std::string_view s) {
  std::string out;
  // A step consumes one to three bytes and adds one, so the output never outgrows this reserve.
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c != '%') {
      out.push_back(c);
    } else if (i + 1 < s.size() && s[i + 1] == '%') {
      // A doubled percent stands for one: "5%%" gives "5%". It is tested before the length check,
      // so it may end the string.
      out.push_back('%');
      ++i;
    } else if (i + 2 >= s.size()) {
      // Positions count from 1: "ab%4" stops at index 2 and reports 3.
      throw UrlDecodeError("Error decoding URL style (%XX) encoded string at position " +
                           std::to_string(i + 1));
    } else {
      const int high = HexDigitValue(static_cast<unsigned char>(s[i + 1]));
      const int low = HexDigitValue(static_cast<unsigned char>(s[i + 2]));
      if (high < 0 || low < 0) {
        throw UrlDecodeError("Invalid URL encoded character (" + std::string(s.substr(i, 3)) +
                             ") at position " + std::to_string(i + 1));
      }
      // "%41" gives 4 * 16 + 1 = 65, the letter A.
      out.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    }
  }
  return out;
}

}  // namespace lira
