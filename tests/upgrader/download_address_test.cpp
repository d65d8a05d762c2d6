/*
 * Tests which address is handed out for a download: a web address passes through unchanged, and
 * other text is replaced by the vendor site. The fixture clears the environment variable that
 * overrides that site.
 */
#include "upgrader/download_address.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace lira {
namespace {

class DownloadAddressTest : public ::testing::Test {
 protected:
  void TearDown() override { unsetenv("LIRA_VENDOR_URL"); }
};

TEST_F(DownloadAddressTest, WebAddressIsKept) {
  EXPECT_EQ(DownloadAddress(u"https://dl.example/full.run"), u"https://dl.example/full.run");
  EXPECT_EQ(DownloadAddress(u"HTTP://dl.example/"), u"HTTP://dl.example/");
}

TEST_F(DownloadAddressTest, AnythingElseGivesTheVendorSite) {
  setenv("LIRA_VENDOR_URL", "https://vendor.example/", 1);
  for (const auto* url : {u"", u"/usr/bin/xterm", u"file:///etc/passwd", u"https://",
                          u"javascript:alert(1)", u"-e"}) {
    EXPECT_EQ(DownloadAddress(url), u"https://vendor.example/");
  }
}

TEST_F(DownloadAddressTest, VendorSiteIsBuiltInUnlessOverridden) {
  EXPECT_FALSE(VendorSiteAddress().empty());
  setenv("LIRA_VENDOR_URL", "https://other.example/", 1);
  EXPECT_EQ(VendorSiteAddress(), u"https://other.example/");
}

}  // namespace
}  // namespace lira
