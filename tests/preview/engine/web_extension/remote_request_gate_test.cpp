// Which requests of a mail reach the network while the preview blocks remote content, and which
// blocked one it hears of.
#include "preview/engine/web_extension/remote_request_gate.h"

#include <gtest/gtest.h>

namespace lira {
namespace {

// One row of the table below: an address and whether it counts as remote.
struct AddressCase {
  const char* uri;
  bool remote;
};

class RemoteAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(RemoteAddressTest, OnlyLocalSchemesStayLocal) {
  EXPECT_EQ(IsRemoteAddress(GetParam().uri), GetParam().remote) << GetParam().uri;
}

// The scheme is compared without regard to case, as HTTPS and DATA show. A scheme outside the
// local ones, such as gopher, counts as remote, so a new scheme is blocked by default. An address
// without a scheme, empty or relative, counts as local.
INSTANTIATE_TEST_SUITE_P(Addresses, RemoteAddressTest,
                         ::testing::Values(AddressCase{"http://tracker.example/p.gif", true},
                                           AddressCase{"HTTPS://tracker.example/", true},
                                           AddressCase{"ftp://files.example/a.png", true},
                                           AddressCase{"ws://chat.example/", true},
                                           AddressCase{"wss://x.example/", true},
                                           AddressCase{"gopher://old.example/", true},
                                           AddressCase{"data:image/png;base64,AAAA", false},
                                           AddressCase{"DATA:text/css,a{}", false},
                                           AddressCase{"file:///home/me/mail/logo.png", false},
                                           AddressCase{"about:blank", false},
                                           AddressCase{"blob:null/1234", false},
                                           AddressCase{"", false},
                                           AddressCase{"relative/path.png", false}));

TEST(RemoteRequestGateTest, LetsEverythingGoUntilToldToBlock) {
  RemoteRequestGate gate;
  EXPECT_FALSE(gate.Decide("http://tracker.example/p.gif", "about:blank").cancel);
  // A load number given without blocking changes nothing: the request still goes out.
  gate.Set(false, 3);
  EXPECT_FALSE(gate.Decide("http://tracker.example/p.gif", "about:blank").cancel);
}

TEST(RemoteRequestGateTest, BlocksRemoteRequestsAndNamesTheFirstOfEachLoad) {
  RemoteRequestGate gate;
  gate.Set(true, 7);
  EXPECT_EQ(gate.Load(), 7);
  const auto first = gate.Decide("http://a.example/1.png", "about:blank");
  EXPECT_TRUE(first.cancel);
  EXPECT_TRUE(first.firstBlocked);
  const auto second = gate.Decide("http://b.example/2.png", "about:blank");
  // Another host is blocked as well but not marked as first, because the mark is given once for a
  // load and not once for an address.
  EXPECT_TRUE(second.cancel);
  EXPECT_FALSE(second.firstBlocked);
  EXPECT_FALSE(gate.Decide("data:image/gif;base64,R0lGOD", "about:blank").cancel);
  // A new load number brings the mark back. This address was already refused in load 7, yet it is
  // the first one blocked in load 8.
  gate.Set(true, 8);
  EXPECT_TRUE(gate.Decide("http://b.example/2.png", "about:blank").firstBlocked)
      << "each load names its own first address";
}

TEST(RemoteRequestGateTest, ThePagesOwnDocumentAlwaysLoads) {
  RemoteRequestGate gate;
  gate.Set(true, 1);
  // The second argument is the page's own address. A request equal to it passes although it is
  // remote, while the pixel on the same host is blocked, so sharing the host is not enough.
  EXPECT_FALSE(gate.Decide("https://site.example/", "https://site.example/").cancel);
  EXPECT_TRUE(gate.Decide("https://site.example/pixel.gif", "https://site.example/").cancel);
}

}  // namespace
}  // namespace lira
