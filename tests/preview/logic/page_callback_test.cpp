/*
 * Tests both directions of the callback address. ParsePageCallback splits an address on the
 * content host into action and parameters without decoding them, and ContentCallbackAddress builds
 * such an address with everything risky escaped. The last test joins the two: what was built must
 * parse, and its parts must decode to the original strings.
 */
#include "preview/logic/page_callback.h"

#include <glib.h>
#include <gtest/gtest.h>

#include "parentlink/wire/content_host.h"
#include "textutil/encoding.h"

namespace lira {
namespace {

// Ties the two constants together, so one cannot be changed without the other. The .invalid domain
// is reserved, which means no real site can have this host.
TEST(ContentHost, MarkerIsTheHostBetweenSlashes) {
  EXPECT_EQ(kContentHostMarker, u"//" + std::u16string(kContentHost) + u"/");
  EXPECT_TRUE(kContentHost.ends_with(u".invalid"));
}

TEST(ParsePageCallback, SplitsAtTheFirstQuestionMarkAndDecodesNothing) {
  struct Row {
    std::u16string address;
    PageCallback expected;
  };
  // The host is compared without regard to case, while the action keeps its own: "Act" stays
  // "Act". In "a%20b?x=%41%zz?y" the second question mark belongs to the parameters, and the
  // broken escape %zz is no reason to refuse.
  const Row rows[] = {
      {u"lira-callback://lira-content.invalid/act?a=1&b=2", {u"act", u"a=1&b=2"}},
      {u"lira-callback://lira-content.invalid/act", {u"act", u""}},
      {u"lira-callback://lira-content.invalid/act?", {u"act", u""}},
      {u"lira-callback://lira-content.invalid/?x", {u"", u"x"}},
      {u"lira-callback://lira-content.invalid/a%20b?x=%41%zz?y", {u"a%20b", u"x=%41%zz?y"}},
      {u"http://lira-content.invalid/one//lira-content.invalid/two",
       {u"one//lira-content.invalid/two", u""}},
      {u"HTTPS://Lira-Content.INVALID/Act", {u"Act", u""}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ParsePageCallback(row.address), row.expected) << ToUtf8(row.address);
  }
}

TEST(ParsePageCallback, CutsParametersTo65535) {
  // Longer than the limit by 4465 characters, which are dropped; the callback is still reported.
  const std::u16string params(70000, u'p');
  const auto cb = ParsePageCallback(u"lira-callback://lira-content.invalid/big?" + params);
  ASSERT_TRUE(cb);
  EXPECT_EQ(cb->params.size(), kCallbackParamsMaxLength);
  EXPECT_EQ(cb->action, u"big");
}

// Only the host itself counts, as a parser reads it; mentioning the host is not enough.
TEST(ParsePageCallback, NeedsTheContentHostAsTheHost) {
  // The host must follow a valid scheme and "://" and be ended directly by a slash. A port, a user
  // name, a missing path or a query in its place therefore gives no callback, and neither does a
  // scheme that starts with a digit or holds a blank.
  for (const std::u16string address : {
           u"http://lira-content.invalid",
           u"http://lira-content.invalid.example.com/",
           u"http://x.lira-content.invalid/",
           u"https://other.example/r?to=//lira-content.invalid/go?z",
           u"https://other.example/lira-content.invalid/go",
           u"https://other.example//lira-content.invalid/go",
           u"https://other.example#//lira-content.invalid/go",
           u"http://user@lira-content.invalid/go",
           u"http://lira-content.invalid@other.example/go",
           u"http://lira-content.invalid:8080/go",
           u"http://lira-content.invalid?x=/go",
           u"//lira-content.invalid/go",
           u"x y://lira-content.invalid/go",
           u"1http://lira-content.invalid/go",
           u"http:/lira-content.invalid/go",
           u" http://lira-content.invalid/go",
       }) {
    EXPECT_EQ(ParsePageCallback(address), std::nullopt) << ToUtf8(address);
  }
}

// GLib returns null for a broken escape; the marker text then makes the comparison fail readably.
// g_autofree releases the buffer after the result has been built from it.
std::u16string Decoded(const std::u16string& s) {
  g_autofree gchar* d = g_uri_unescape_string(ToUtf8(s).c_str(), nullptr);
  return d ? FromUtf8(d) : u"<malformed>";
}

TEST(ContentCallbackAddress, BuildsAddressesThatComeBackDecodable) {
  // The question mark in the action is the critical one: left unescaped, it would end the action
  // at "open folder/é".
  const std::u16string action = u"open folder/é?.exe";
  const std::u16string params = u"name=报告 1.pdf&q=a?b#c%d\"'<>";
  const std::u16string address = ContentCallbackAddress(action, params);
  EXPECT_TRUE(address.starts_with(u"lira-callback://lira-content.invalid/"));
  const std::optional<PageCallback> found = ParsePageCallback(address);
  ASSERT_TRUE(found);
  const PageCallback& cb = *found;
  EXPECT_EQ(Decoded(cb.action), action);
  EXPECT_EQ(Decoded(cb.params), params);
  // Only unreserved characters (and "=", "&" in the parameters) stay as they are.
  for (char16_t c : cb.action + cb.params) {
    EXPECT_TRUE(g_ascii_isalnum(static_cast<gchar>(c)) ||
                std::u16string_view(u"-_~%=&").find(c) != std::u16string_view::npos)
        << static_cast<int>(c);
  }
  // Without parameters no question mark is written. Dots are escaped in both parts, which keeps a
  // file extension from showing at the end of the address.
  EXPECT_EQ(ContentCallbackAddress(u"ping", u""), u"lira-callback://lira-content.invalid/ping");
  EXPECT_EQ(ContentCallbackAddress(u"a.b", u"x=1.5"),
            u"lira-callback://lira-content.invalid/a%2Eb?x=1%2E5");
}

}  // namespace
}  // namespace lira
