/*
 * Tests how text travels between processes in shared memory blocks: layout, release, expiry, name
 * clashes and damaged input. The IpcExchange tests make the full round: SendText creates a block,
 * Deliver posts its identifier to a peer process and returns the peer's report, and the peer's
 * release notice makes OnReleaseNotice remove the block. The other tests stay in this process,
 * look at the blocks as raw bytes or through IpcMessageReader, and clean up by hand. Identifiers,
 * open blocks and the tick source are reached through static or free functions, so a test that
 * changes them can affect the ones after it.
 */
#include "parentlink/ipc_message.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "peer_protocol.h"
#include "platform/message_window.h"
#include "platform/tick_clock.h"
#include "platform/window_calls.h"
#include "platform/x_connection.h"
#include "support/child_process.h"
#include "support/shm_probe.h"
#include "textutil/encoding.h"

namespace lira {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Yields units from 1 to 0xFFFE (index 0 gives 1, index 1 gives 7920, index 9 wraps to 5738). Zero
// never occurs, as it would end the text early, but unpaired surrogates can, which is why Report
// converts the text before comparing.
std::u16string PatternText(std::size_t units) {
  std::u16string text(units, u'\0');
  for (std::size_t i = 0; i < units; ++i) text[i] = static_cast<char16_t>(1 + (i * 7919) % 0xFFFE);
  return text;
}

// Builds a block by hand: window, handle and data size as three 4-byte words, then the UTF-16
// units. dataSize is not derived from payload and no terminator is added, so that a test can make
// the header contradict the data.
std::string BlockOf(std::uint32_t notifyWindow, std::uint32_t handle, std::uint32_t dataSize,
                    const std::u16string& payload) {
  std::string bytes(12, '\0');
  std::memcpy(bytes.data(), &notifyWindow, 4);
  std::memcpy(bytes.data() + 4, &handle, 4);
  std::memcpy(bytes.data() + 8, &dataSize, 4);
  bytes.append(reinterpret_cast<const char*>(payload.data()), payload.size() * 2);
  return bytes;
}

// Closes a block the test sent and nobody read, by the handle in its header.
void ReleaseUnread(std::int32_t id) {
  if (auto bytes = BlockBytes(id)) IpcMessageSender::ReleaseMapping(HeaderWord(*bytes, 4));
}

// This process sends; a peer process receives on its own window and answers with release notices
// to our hidden window.
class IpcExchange : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(connection_.Get(), nullptr) << "needs $DISPLAY";
    ASSERT_TRUE(peer_.Started());
    const auto line = peer_.ReadLine(seconds(20));
    // Checks the line before it is used, since the peer may not answer in time. The number starts
    // after the 7 characters of "window ".
    ASSERT_TRUE(line && line->starts_with("window ")) << line.value_or("no answer");
    peerWindow_ = static_cast<WindowHandle>(std::stoul(line->substr(7)));
  }

  // Announces the block to the peer and returns what the peer reports reading.
  std::string Deliver(std::int32_t id) {
    // Only the identifier travels in the message. A negative one is passed as its unsigned bit
    // pattern.
    EXPECT_TRUE(
        PostMessage(peerWindow_, CM_IPC_MESSAGE, IPC_TAG_ACTION, static_cast<std::uint32_t>(id)));
    return peer_.ReadLine(seconds(20)).value_or("no answer");
  }

  // Notices reach notify_ through dispatcher_, so the wait has to process events itself, in slices
  // of 100 ms to keep checking the deadline. count is the total since the fixture was set up, so
  // callers pass the present size plus one.
  bool WaitForRelease(std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + seconds(20);
    while (releaseResults_.size() < count && std::chrono::steady_clock::now() < deadline) {
      dispatcher_.ProcessEvents(milliseconds(100));
    }
    return releaseResults_.size() >= count;
  }

  // What the peer reports for `text`: it reads UTF-8, where an unpaired surrogate is U+FFFD.
  static std::string Report(std::int32_t id, const std::u16string& text) {
    // Sends the text through UTF-8 and back, as the peer's reading does. An unpaired 0xD800
    // becomes 0xFFFD, still one unit, so the size stays while the hash changes.
    const std::u16string arrived = FromUtf8(ToUtf8(text));
    return "text " + std::to_string(id) + " " + std::to_string(arrived.size()) + " " +
           std::to_string(TextHash(arrived));
  }

  XConnection connection_;
  MessageDispatcher dispatcher_{connection_.Get()};
  void OnReleaseNotice(const WindowMessage& message) {
    if (message.number != CM_IPC_RELEASE) return;
    releasedHandles_.push_back(message.wParam);
    releaseResults_.push_back(IpcMessageSender::ReleaseMapping(message.wParam));
  }

  // Declared before notify_, whose handler appends to them, so that they outlive it when the
  // fixture is destroyed.
  std::vector<std::uint32_t> releasedHandles_;
  std::vector<bool> releaseResults_;
  MessageWindow notify_{dispatcher_,
                        [this](const WindowMessage& message) { OnReleaseNotice(message); }};
  ChildProcess peer_{{LIRA_PARENTLINK_PEER, "receive"}};
  WindowHandle peerWindow_ = 0;
};

TEST_F(IpcExchange, TextArrivesExactlyAndTheReleaseRemovesTheBlock) {
  for (std::size_t units : {0u, 1u, 1000000u}) {
    SCOPED_TRACE(units);
    const std::u16string text = PatternText(units);
    const std::size_t openBefore = IpcMessageSender::OpenBlocks();
    const std::int32_t id = IpcMessageSender::SendText(notify_.Handle(), text);
    ASSERT_NE(id, 0);
    EXPECT_EQ(IpcMessageSender::OpenBlocks(), openBefore + 1);
    const auto block = BlockBytes(id);
    ASSERT_TRUE(block.has_value());
    // 12 bytes of header, 2 for each unit and 2 for the terminator: 14 bytes for empty text,
    // 2000014 for a million units. The size word in the header leaves out the 12.
    EXPECT_EQ(block->size(), 12 + 2 * units + 2);
    EXPECT_EQ(HeaderWord(*block, 8), 2 * units + 2);

    EXPECT_EQ(Deliver(id), Report(id, text));
    const std::size_t expected = releaseResults_.size() + 1;
    ASSERT_TRUE(WaitForRelease(expected));
    EXPECT_TRUE(releaseResults_.back());
    EXPECT_FALSE(BlockBytes(id).has_value());
    EXPECT_EQ(IpcMessageSender::OpenBlocks(), openBefore);
  }
  // A repeated notice and a stranger's notice find nothing to release.
  EXPECT_FALSE(IpcMessageSender::ReleaseMapping(releasedHandles_.back()));
  EXPECT_FALSE(IpcMessageSender::ReleaseMapping(0xDEADBEEF));
}

TEST_F(IpcExchange, IdentifiersFromTwoToThe31AreNegativeOnBothSides) {
  // 2^31 does not fit a signed 32-bit number, so the name carries it as -2147483648.
  EXPECT_EQ(MappingNameOf(INT_MIN), u"CM_IPC_FILEMAPPING_MAPPING_-2147483648");
  EXPECT_EQ(MappingNameOf(-2147483647), u"CM_IPC_FILEMAPPING_MAPPING_-2147483647");
  // The first identifier past 2^31 is one name for every process on the machine: one that holds
  // it now is skipped, never removed. The next row's identifier is this process's own.
  for (const std::uint32_t lastUsed : {0x7FFFFFFFu, 0x80000000u + UniqueIdentifierBase()}) {
    SCOPED_TRACE(lastUsed);
    // For 0x7FFFFFFF the next identifier is 0x80000000, which is INT_MIN as a signed number.
    const auto first = static_cast<std::int32_t>(lastUsed + 1);
    IpcMessageSender::SeedIdentifiers(lastUsed);
    const std::u16string text = u"negative";
    const std::int32_t id = IpcMessageSender::SendText(notify_.Handle(), text);
    ASSERT_LT(id, 0);
    // Each identifier passed over must really be taken. When the first one was free, id equals
    // first and the loop does nothing.
    for (std::int32_t skipped = first; skipped < id; ++skipped) {
      EXPECT_TRUE(BlockBytes(skipped).has_value()) << "free name skipped: " << skipped;
    }
    EXPECT_TRUE(BlockBytes(id).has_value());
    EXPECT_EQ(Deliver(id), Report(id, text));
    ASSERT_TRUE(WaitForRelease(releaseResults_.size() + 1));
    EXPECT_FALSE(BlockBytes(id).has_value());
  }
}

TEST(IpcBlock, HeaderAndPayloadHaveTheFixedLayout) {
  const std::int32_t id = IpcMessageSender::SendText(0x12345678, u"Hi");
  const auto block = BlockBytes(id);
  ASSERT_TRUE(block.has_value());
  // The explicit length 3 keeps the terminator in the expected payload: 3 units, 6 bytes. The
  // handle is copied from the block because its value cannot be foretold; the next check only asks
  // that it is not zero.
  EXPECT_EQ(*block, BlockOf(0x12345678, HeaderWord(*block, 4), 6, std::u16string(u"Hi\0", 3)));
  EXPECT_NE(HeaderWord(*block, 4), 0u);
  ReleaseUnread(id);

  const std::int32_t empty = IpcMessageSender::SendText(0, u"");
  EXPECT_EQ(BlockBytes(empty).value_or("").size(), 14u);
  ReleaseUnread(empty);
}

TEST(IpcBlock, NameClashSkipsToTheNextIdentifier) {
  const std::int32_t taken = WriteNewBlock("someone else's");
  // Makes taken the next identifier to be tried, so SendText must meet the clash and go on to
  // taken + 1.
  IpcMessageSender::SeedIdentifiers(static_cast<std::uint32_t>(taken - 1));
  const std::int32_t id = IpcMessageSender::SendText(0, u"x");
  EXPECT_EQ(id, taken + 1);
  EXPECT_EQ(BlockBytes(taken), "someone else's");
  ReleaseUnread(id);
  RemoveBlock(taken);
}

std::atomic<std::uint32_t> g_now{0};

TEST(IpcBlock, BlocksExpireAfter60000MillisecondsAlsoAcrossTheTickWrap) {
  struct Case {
    std::uint32_t sentAt;
    std::uint32_t age;
    bool expired;
  };
  SetTickSource([] { return g_now.load(); });
  // The later start lies 101 ticks before the wrap, so 60000 ms on the counter reads 59899, less
  // than at sending. Only an unsigned difference still gives the true age.
  for (const Case& c :
       {Case{1000, 60000, false}, Case{1000, 60001, true}, Case{0xFFFFFFFFu - 100, 60000, false},
        Case{0xFFFFFFFFu - 100, 60001, true}}) {
    SCOPED_TRACE(testing::Message() << c.sentAt << " + " << c.age);
    g_now = c.sentAt;
    const std::int32_t id = IpcMessageSender::SendText(0, u"old");
    ASSERT_NE(id, 0);
    g_now = c.sentAt + c.age;
    IpcMessageSender::PurgeExpired();
    EXPECT_EQ(BlockBytes(id).has_value(), !c.expired);
    // Finds nothing to do where the purge has already removed the block.
    ReleaseUnread(id);
  }
  // Without this the frozen g_now would remain the tick source for the tests that follow.
  SetTickSource(nullptr);
}

TEST(IpcBlock, MalformedBlocksAreNeverReadPastTheirEnd) {
  struct Case {
    const char* what;
    std::string bytes;
    std::u16string text;
  };
  // The expected text ends at whichever comes first: the claimed size, the bytes present or a zero
  // unit. A size of 5 over "abc" covers two whole units and half of the third, so "ab" remains. In
  // the last case 0x8000 and 0x0100 have a zero low byte and 0x0001 a zero high byte, yet only a
  // unit that is zero as a whole may end the text.
  const Case cases[] = {
      {"empty object", "", u""},
      {"shorter than the header", std::string(5, 'x'), u""},
      {"header claims more than there is", BlockOf(0, 1, 1000, u"ab"), u"ab"},
      {"header alone claiming data", BlockOf(0, 1, 100, u""), u""},
      {"odd size", BlockOf(0, 1, 5, u"abc"), u"ab"},
      {"no terminator", BlockOf(0, 1, 4, u"ab"), u"ab"},
      {"text ends at the first terminator", BlockOf(0, 1, 8, std::u16string(u"a\0bc", 4)), u"a"},
      {"terminator after units with high and low bits set",
       BlockOf(0, 1, 18, std::u16string(u"\uFFFF\u8000\u0001\u0100\u7FFFx\0z\0", 9)),
       u"\uFFFF\u8000\u0001\u0100\u7FFFx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::int32_t id = WriteNewBlock(c.bytes);
    EXPECT_EQ(IpcMessageReader::ReadUtf8(id), ToUtf8(c.text));
    // The receiver never removes the sender's block.
    EXPECT_TRUE(BlockBytes(id).has_value());
    RemoveBlock(id);
  }
}

TEST(IpcBlock, TextArrivesAsUtf8WithEveryPairWhole) {
  // Pairs at odd offsets: one straddles the boundary of any even number of units read at once.
  std::u16string pairs = u"a";
  std::string pairsUtf8 = "a";
  // Gives 140001 units, which become 280001 bytes of UTF-8.
  for (int i = 0; i < 70000; ++i) {
    pairs += u"\U0001F600";
    pairsUtf8 += "\xF0\x9F\x98\x80";
  }
  struct Case {
    const char* what;
    std::u16string text;
    std::string utf8;
  };
  // Some literals are split after a \x escape, because a following "e" or "b" would be taken as
  // another hex digit.
  const Case cases[] = {
      {"non-ASCII", u"Gr\u00FC\u00DFe \u4E2D",
       "Gr\xC3\xBC\xC3\x9F"
       "e \xE4\xB8\xAD"},
      {"pairs across the pieces read", pairs, pairsUtf8},
      {"unpaired surrogates",
       {u'a', 0xD800, u'b', 0xDC00},
       "a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD"},
      {"high surrogate last", {u'a', 0xD83D}, "a\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::int32_t id = IpcMessageSender::SendText(0, c.text);
    ASSERT_NE(id, 0);
    EXPECT_EQ(IpcMessageReader::ReadUtf8(id), c.utf8);
    ReleaseUnread(id);
  }
}

TEST(IpcBlock, BlockOfAnotherUserIsNotRead) {
  const auto id = static_cast<std::int32_t>(UniqueIdentifierBase());
  WriteBlock(id, BlockOf(4242, 1, 6, u"abc"));
  constexpr uid_t kNobody = 65534;
  // A group of -1 leaves the group as it is. Without the right to change the owner the test is
  // skipped, and the block is removed first so that it is not left behind.
  if (chown(BlockPath(id).c_str(), kNobody, static_cast<gid_t>(-1)) != 0) {
    RemoveBlock(id);
    GTEST_SKIP() << "giving a block away needs root";
  }
  EXPECT_EQ(IpcMessageReader::ReadUtf8(id), "");
  // The header names window 4242, so a 0 here shows that the header of a foreign block is not used
  // either.
  IpcMessageReader reader(id);
  EXPECT_EQ(reader.notifyWindow, 0u);  // no release notice goes anywhere
  RemoveBlock(id);
}

// Window ids repeat on every display: a block left by a session on another display names the
// same windows as ours, but no process of ours holds it.
TEST(SessionBlocks, AreTheOnesAProcessOfTheSessionHolds) {
  constexpr std::uint32_t kWindow = 0x200003;
  const std::set<std::string> before;
  // Same window as the block below, but written directly instead of through SendText, so only the
  // other one may be listed.
  const std::int32_t theirs = WriteNewBlock(BlockOf(kWindow, 1, 4, u"x"));
  const std::int32_t ours = IpcMessageSender::SendText(kWindow, u"y");
  ASSERT_NE(ours, 0);
  EXPECT_EQ(SessionBlocks(getpid(), {kWindow}, before),
            std::vector<std::string>{ToUtf8(MappingNameOf(ours))});
  ReleaseUnread(ours);
  RemoveBlock(theirs);
}

TEST(IpcBlock, MissingBlockReadsAsEmptyText) {
  const auto id = static_cast<std::int32_t>(UniqueIdentifierBase());
  EXPECT_EQ(IpcMessageReader::ReadUtf8(id), "");
}

TEST(IpcBlock, BlockThatCannotBeCreatedGivesZero) {
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  // dup returns the lowest free descriptor. The limit is one above the highest number allowed, so
  // with 0 to 4 in use it becomes 5 and no further file can be opened.
  const int lowestFree = dup(0);
  close(lowestFree);
  rlimit tight = saved;
  tight.rlim_cur = static_cast<rlim_t>(lowestFree);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
  const std::int32_t id = IpcMessageSender::SendText(0, u"nowhere");
  // Restored before the check, so that a failure report and later tests can open files again. Only
  // the soft limit was lowered, so raising it back needs no privilege.
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(id, 0);
}

}  // namespace
}  // namespace lira
