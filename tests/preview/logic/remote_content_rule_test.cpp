// The client's RemoteContent setting: unknown values load as an old client expects, and web-mail
// mode is never blocked.
#include "preview/logic/remote_content_rule.h"

#include <gtest/gtest.h>

namespace lira {
namespace {

struct RuleCase {
  std::int32_t setting;
  PreviewMode mode;
  RemoteContentRule rule;
};

class RemoteContentRuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(RemoteContentRuleTest, FollowsTheSettingOutsideWebMail) {
  EXPECT_EQ(RemoteContentRuleFor(GetParam().setting, GetParam().mode), GetParam().rule);
}

using enum PreviewMode;
using enum RemoteContentRule;
INSTANTIATE_TEST_SUITE_P(
    Settings, RemoteContentRuleTest,
    ::testing::Values(RuleCase{0, vmPreview, Load}, RuleCase{1, vmPreview, Block},
                      RuleCase{2, vmPreview, BlockAndReport}, RuleCase{2, vmNone, BlockAndReport},
                      RuleCase{1, vmCustom, Block}, RuleCase{3, vmPreview, Load},
                      RuleCase{-1, vmPreview, Load}, RuleCase{1, vmWebMail, Load},
                      RuleCase{2, vmWebMail, Load}));

}  // namespace
}  // namespace lira
