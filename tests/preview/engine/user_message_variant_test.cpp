/*
 * Checks how message arguments are read by index and type, and how they convert to and from a
 * GVariant tuple, where 32-bit integers and strings carry over and values of other types leave an
 * empty place.
 */
#include "preview/engine/user_message_variant.h"

#include <gtest/gtest.h>

#include "preview/logic/user_message_args.h"

namespace lira {
namespace {

TEST(UserMessageArgs, ReadsIntegersAndStringsByTypeAndIndex) {
  const UserMessageArgs args{2, u"selected", std::monostate()};
  EXPECT_EQ(IntAt(args, 0), 2);
  EXPECT_EQ(StringAt(args, 1), u"selected");
  EXPECT_EQ(IntAt(args, 1), 0);       // a string read as an integer
  EXPECT_EQ(StringAt(args, 0), u"");  // an integer read as a string
  EXPECT_EQ(IntAt(args, 2), 0);       // another type
  EXPECT_EQ(StringAt(args, 5), u"");  // past the end
  EXPECT_EQ(IntAt(UserMessageArgs{}, 0), 0);
}

TEST(UserMessageVariant, RoundTripsThroughATuple) {
  const UserMessageArgs args{1, u"Zhōngwén 中文 😀", -7, u""};
  // Sinking the floating reference makes it the test's own, to be released by the unref at the
  // end.
  GVariant* tuple = g_variant_ref_sink(ToVariantTuple(args));
  gchar* printed = g_variant_print(tuple, TRUE);
  // Printed with type annotations, so an integer other than int32 would show its type name here.
  EXPECT_STREQ(printed, "(1, 'Zhōngwén 中文 😀', -7, '')");
  g_free(printed);
  EXPECT_EQ(FromVariantTuple(tuple), args);
  g_variant_unref(tuple);
}

TEST(UserMessageVariant, KeepsIndexesOfValuesOfOtherTypes) {
  // The 3 must stay at index 1; dropping the boolean would move it to 0.
  GVariant* tuple = g_variant_ref_sink(g_variant_new_parsed("(true, 3, int64 4, 'x')"));
  const UserMessageArgs expected{std::monostate(), 3, std::monostate(), u"x"};
  EXPECT_EQ(FromVariantTuple(tuple), expected);
  g_variant_unref(tuple);
}

TEST(UserMessageVariant, AnythingButATupleGivesNoArguments) {
  EXPECT_TRUE(FromVariantTuple(nullptr).empty());
  GVariant* single = g_variant_ref_sink(g_variant_new_int32(1));
  EXPECT_TRUE(FromVariantTuple(single).empty());
  g_variant_unref(single);
}

}  // namespace
}  // namespace lira
