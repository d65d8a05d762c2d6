#include "e2e/lirabox/colour_mail.h"

#include <cstdio>
#include <vector>

#include "textutil/encoding.h"

namespace lira::test {
namespace {

// Eight levels per channel: neighbours differ by far more than the screen check's tolerance.
constexpr std::uint32_t kLevels[] = {0x00, 0x24, 0x48, 0x6D, 0x91, 0xB6, 0xDA, 0xFF};
constexpr std::size_t kLargeBytes = 20 * 1024;
// Coprime with the number of colours, so consecutive serials land far apart in the table.
constexpr std::uint32_t kStride = 101;

std::vector<std::uint32_t> MakePalette() {
  std::vector<std::uint32_t> colours;
  for (const std::uint32_t r : kLevels) {
    for (const std::uint32_t g : kLevels) {
      for (const std::uint32_t b : kLevels) {
        // Near-white would pass for an empty preview or the parent's background.
        if (r >= 0xB6 && g >= 0xB6 && b >= 0xB6) continue;
        colours.push_back(r << 16 | g << 8 | b);
      }
    }
  }
  return colours;
}

}  // namespace

std::uint32_t MailColour(std::uint32_t serial) {
  static const std::vector<std::uint32_t> palette = MakePalette();
  return palette[(static_cast<std::uint64_t>(serial) * kStride) % palette.size()];
}

std::string ColourName(std::uint32_t colour) {
  char name[8];
  std::snprintf(name, sizeof name, "#%06x", colour & 0xFFFFFF);
  return name;
}

std::u16string ColourMail(std::uint32_t colour, MailSize size) {
  const std::u16string css = FromUtf8(ColourName(colour));
  std::u16string page =
      u"<!DOCTYPE html><html><head><meta charset='utf-8'></head>"
      u"<body style='margin:0;background:" +
      css + u";color:" + css + u"'><p>" + kMailWords[0] + u" " + kMailWords[1] + u"</p>";
  for (int line = 0; size == MailSize::Large && page.size() < kLargeBytes; ++line) {
    page += u"<p>Line " + FromUtf8(std::to_string(line)) +
            u" of the filler: the quick brown fox jumps over the lazy dog.</p>";
  }
  return page + u"</body></html>";
}

}  // namespace lira::test
