/*
 * Builds a page by adding numbered pieces between a fixed head and tail until the size asked for
 * is reached, then trims the overshoot. The result depends on nothing but units and serial, so
 * equal arguments give equal pages.
 */
#include "soak/page_maker.h"

#include <algorithm>

namespace lira {
namespace {

std::u16string Number(std::uint64_t value) {
  const std::string digits = std::to_string(value);
  // Decimal digits are ASCII, so widening each char gives valid UTF-16.
  return {digits.begin(), digits.end()};
}

// One paragraph or table row; the pages are made of these.
std::u16string Piece(std::uint32_t serial, std::uint64_t index) {
  const std::u16string n = Number(serial) + u"." + Number(index);
  switch (index % 4) {
    case 0:
      return u"<p>Dear team, the quarterly figures (" + n +
             u") are attached. Please check the <a href='https://example.com/r/" + n +
             u"'>report</a> before the meeting.</p>\n";
    case 1:
      return u"<table border='1'><tr><td>invoice " + n +
             u"</td><td style='color:#a03'>42.00 EUR</td></tr></table>\n";
    case 2:
      return u"<blockquote><b>Re:</b> <i>meeting " + n + u"</i> moved to Friday.</blockquote>\n";
    default:
      return u"<div style='margin:4px;border-left:2px solid #888'>&gt; line " + n +
             u" &amp; more &#x263A;</div>\n";
  }
}

}  // namespace

std::u16string MakePage(std::size_t units, std::uint32_t serial) {
  const std::u16string head = u"<!DOCTYPE html><html><head><meta charset='utf-8'><title>Mail " +
                              Number(serial) + u"</title></head><body>\n";
  const std::u16string tail = u"</body></html>\n";
  std::u16string page = head;
  page.reserve(std::max(units, head.size() + tail.size()));
  for (std::uint64_t index = 0; page.size() + tail.size() < units; ++index) {
    page += Piece(serial, index);
  }
  // Cut the last piece back to the size asked for; a comment takes the cut-off rest so the
  // page stays well-formed enough for any parser.
  const std::size_t bodyEnd = std::max(units, head.size() + tail.size()) - tail.size();
  // Skipped when the pieces fit exactly, and when units is smaller than head plus tail: bodyEnd is
  // then head.size() and no piece was added.
  if (page.size() > bodyEnd) {
    page.resize(bodyEnd);
    // The head itself ends in a line break, so the search finds one at the latest there and whole
    // pieces are kept.
    const std::size_t lastBreak = page.rfind(u'\n');
    const std::size_t keep = lastBreak == std::u16string::npos ? page.size() : lastBreak + 1;
    const std::size_t pad = page.size() - keep;
    page.resize(keep);
    // The comment marks take 4 + 3 units: a rest of 20 becomes a comment with 13 x's, while a rest
    // below 7 is filled with line breaks by the append.
    if (pad >= 7) {
      page += u"<!--" + std::u16string(pad - 7, u'x') + u"-->";
    }
    page.append(bodyEnd - page.size(), u'\n');
  }
  return page + tail;
}

}  // namespace lira
