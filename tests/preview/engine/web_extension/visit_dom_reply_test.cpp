/*
 * Checks how the reply to a selection request is built, without a web page: requests are written
 * as GVariant text, a callback supplies the selection, and the reply is compared in printed form.
 * A separate test covers which messages count as such a request at all.
 */
#include "preview/engine/web_extension/visit_dom_reply.h"

#include <gtest/gtest.h>

namespace lira {
namespace {

struct ReplyCase {
  const char* request;    // GVariant text
  const char* selection;  // what the page has selected
  const char* reply;      // expected reply arguments
  bool selectionRead;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe a failing case.
void PrintTo(const ReplyCase& c, std::ostream* out) { *out << c.request << " -> " << c.reply; }

class VisitDomReplyTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(VisitDomReplyTest, CopiesTheRequestAndAddsTheSelectionForPurposesOneAndTwo) {
  const ReplyCase& c = GetParam();
  GVariant* request = g_variant_ref_sink(g_variant_new_parsed(c.request));
  bool read = false;
  // The callback takes the place of reading the page's selection. Its flag tells whether it was
  // called, so for other purposes the test proves that the selection is not even read.
  GVariant* reply = g_variant_ref_sink(VisitDomReplyArguments(request, [&] {
    read = true;
    return std::string(c.selection);
  }));
  gchar* printed = g_variant_print(reply, TRUE);
  EXPECT_STREQ(printed, c.reply);
  EXPECT_EQ(read, c.selectionRead);
  g_free(printed);
  g_variant_unref(reply);
  g_variant_unref(request);
}

// Only an int32 of 1 or 2 in first place asks for the text; a string '1' or an int64 1 is copied
// as it is. The text goes after any further arguments. A GVariant string must be valid UTF-8, so
// the byte 0xff comes back as U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Requests, VisitDomReplyTest,
    ::testing::Values(ReplyCase{"(1,)", "Hello world", "(1, 'Hello world')", true},
                      ReplyCase{"(2,)", "line one\nline two", "(2, 'line one\\nline two')", true},
                      ReplyCase{"(1,)", "", "(1, '')", true},
                      ReplyCase{"(3,)", "Hello", "(3,)", false},
                      ReplyCase{"(0,)", "Hello", "(0,)", false},
                      ReplyCase{"('1',)", "Hello", "('1',)", false},
                      ReplyCase{"(int64 1,)", "Hello", "(int64 1,)", false},
                      ReplyCase{"(2, 'extra', true)", "sel", "(2, 'extra', true, 'sel')", true},
                      ReplyCase{"(1,)", "bad \xff byte", "(1, 'bad \uFFFD byte')", true}));

TEST(VisitDomRequest, NeedsTheExactNameAndAtLeastOneArgument) {
  GVariant* one = g_variant_ref_sink(g_variant_new_parsed("(1,)"));
  GVariant* empty = g_variant_ref_sink(g_variant_new_parsed("()"));
  GVariant* bare = g_variant_ref_sink(g_variant_new_int32(1));
  EXPECT_TRUE(IsVisitDomRequest("Msg_VisitDom", one));
  EXPECT_FALSE(IsVisitDomRequest("msg_visitdom", one));
  // The whole name has to match: this one begins with the right name and is still refused.
  EXPECT_FALSE(IsVisitDomRequest("Msg_VisitDomRet", one));
  EXPECT_FALSE(IsVisitDomRequest(nullptr, one));
  EXPECT_FALSE(IsVisitDomRequest("Msg_VisitDom", empty));
  EXPECT_FALSE(IsVisitDomRequest("Msg_VisitDom", bare));
  EXPECT_FALSE(IsVisitDomRequest("Msg_VisitDom", nullptr));
  g_variant_unref(bare);
  g_variant_unref(empty);
  g_variant_unref(one);
}

}  // namespace
}  // namespace lira
