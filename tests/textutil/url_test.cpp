/*
 * Feeds tables of inputs to URLDecode, FileUrlToPath and SameFileUrl and compares results or error
 * texts. The decoder cases come first, since the path cases expect its escapes, its plus handling
 * and its UrlDecodeError to show through. SameFileUrl is then given URLs and plain paths mixed,
 * which must meet as the same path.
 */
#include <gtest/gtest.h>

#include "test_support.h"
#include "textutil/text_files.h"

namespace lira {
namespace {

TEST(URLDecode, DecodesEscapesAndPlus) {
  // A doubled percent sign gives one percent sign, so "%%%41" reads as "%%" then "%41" and yields
  // "%A". The "%00x" result needs its explicit length 2, as a view made from the bare literal
  // would end at the NUL.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"a+b%41%%", "a bA%"},
      {"%e9%E9", "\xE9\xE9"},
      {"%00x", std::string_view("\0x", 2)},
      {"plain/path.html", "plain/path.html"},
      {"%%%41", "%A"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(URLDecode(in), out) << in;
}

TEST(URLDecode, RaisesWithTheExactMessages) {
  // Positions count from 1 and point at the percent sign of the failing escape: in "x%%%g1" the
  // pair at 2 and 3 is consumed, so the error is at 4.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"abc%4", "Error decoding URL style (%XX) encoded string at position 4"},
      {"abc%", "Error decoding URL style (%XX) encoded string at position 4"},
      {"%", "Error decoding URL style (%XX) encoded string at position 1"},
      {"%zz1", "Invalid URL encoded character (%zz) at position 1"},
      {"ab%4g", "Invalid URL encoded character (%4g) at position 3"},
      {"x%%%g1", "Invalid URL encoded character (%g1) at position 4"},
  };
  for (const auto& [in, message] : cases) {
    try {
      URLDecode(in);
      ADD_FAILURE() << "no error for " << in;
    } catch (const UrlDecodeError& e) {
      EXPECT_EQ(std::string_view(e.what()), message);
    }
  }
}

TEST(FileUrlToPath, MakesLocalPaths) {
  // Fixes the ANSI code page, because the %E9 case is not valid UTF-8 and becomes é only through
  // code page 1252.
  const test::ScopedCodePage cp(1252);
  const std::pair<std::u16string_view, std::u16string_view> cases[] = {
      {u"file:///home/a%20b.html", u"/home/a b.html"},
      {u"file:///C:/Mail/a%20b.html", u"/C:/Mail/a b.html"},
      {u"C:\\Mail\\x.html", u"C:/Mail/x.html"},
      {u"\\home\\x.html", u"/home/x.html"},
      {u"/tmp/a+b.html", u"/tmp/a b.html"},
      {u"FILE:///tmp/x", u"FILE:///tmp/x"},  // the scheme is matched case-sensitively
      {u"file:///tmp/%C3%A9t%C3%A9.html", u"/tmp/\u00E9t\u00E9.html"},  // UTF-8 bytes
      {u"file:///tmp/%E9t%E9.html", u"/tmp/\u00E9t\u00E9.html"},        // ANSI bytes
      {u"file:///tmp/\u00E9t\u00E9.html", u"/tmp/\u00E9t\u00E9.html"},
  };
  for (const auto& [url, path] : cases) EXPECT_EQ(FileUrlToPath(url), path);
  EXPECT_THROW(FileUrlToPath(u"file:///tmp/a%zz"), UrlDecodeError);
}

TEST(SameFileUrl, ComparesPathsWithoutRegardToCase) {
  EXPECT_TRUE(SameFileUrl(u"file:///home/Mail/a%20b.html", u"/home/mail/A B.html"));
  EXPECT_TRUE(SameFileUrl(u"file:///C:/Mail/a%20b.html", u"\\C:\\mail\\A B.html"));
  EXPECT_FALSE(SameFileUrl(u"file:///home/a.html", u"/home/b.html"));
  EXPECT_FALSE(SameFileUrl(u"file:///home/a.html", u"/home/a.html.x"));
  EXPECT_THROW(SameFileUrl(u"/x", u"/x%4"), UrlDecodeError);
}

}  // namespace
}  // namespace lira
