/*
 * Feeds argument lists to ParseCommandLine and checks the window handles, the block id and the
 * start message it returns, then what ShouldRun makes of them. Messages come from a fake reader
 * passed in as a callback, so the parser's reads can be recorded and no real message source is
 * needed. One parameterised test takes its input and expected result from a table, a row per case.
 */
#include "preview/logic/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace lira {
namespace {

// A handle of 0 means none was given or its value was not a number; a mapId of -1 is the value
// when no MapID argument came.
struct CommandLineCase {
  const char* name;
  std::vector<const char*> args;  // without the program
  std::uint32_t parent;
  std::uint32_t ipc;
  std::int32_t mapId;
  std::string mapText;
  // Expected without a debugger: true in the rows with two non-zero handles or a non-empty
  // message, so an id whose message can't be read is not enough.
  bool runs;
};

void PrintTo(const CommandLineCase& c, std::ostream* out) { *out << c.name; }

// Start messages that the fake reader finds; any other identifier yields nothing.
std::string ReadStartMessage(std::int32_t id) {
  if (id == 7) return "<root DoAction=\"baDisplayHTML\"/>";
  if (id == 8) return "<root DoAction=\"baNavigate\"/>";
  // Empty text stands for an unreadable message: "MapID:99" keeps 99 as the id but leaves no text.
  return "";
}

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, ReadsHandlesStartMessageAndStartCondition) {
  const CommandLineCase& c = GetParam();
  std::vector<const char*> argv{"/opt/lira/lirabox"};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  // Filled by the callback below, so the test sees which ids the parser really asked for, not just
  // the id it ended with.
  std::vector<std::int32_t> reads;
  const CommandLine line = ParseCommandLine(argv, [&](std::int32_t id) {
    reads.push_back(id);
    return ReadStartMessage(id);
  });
  EXPECT_EQ(line.parentWindow, c.parent);
  EXPECT_EQ(line.reportWindow, c.ipc);
  EXPECT_EQ(line.startBlockId, c.mapId);
  EXPECT_EQ(line.startMessage, c.mapText);
  EXPECT_EQ(ShouldRun(line, false), c.runs);
  EXPECT_TRUE(ShouldRun(line, true)) << "a debugger relaxes the start condition";
  // Passes on an empty list too, as most rows read nothing; the number of reads is not checked.
  for (std::int32_t id : reads) EXPECT_NE(id, -1) << "MapID:-1 reads no message";
}

// Two rows differ by one id: 7 then 99 clears the text, while 7 then -1 sets the id to -1 but
// keeps the text of 7, so it still runs. Handles wrap to 32 bits: 4294967297 is 2^32 + 1 and gives
// 1, and -1 gives 0xFFFFFFFF.
const CommandLineCase kCommandLines[] = {
    {"NoArguments", {}, 0, 0, -1, "", false},
    {"BothWindows", {"ParentWindow:4194305", "IPCHandle:4194306"}, 4194305, 4194306, -1, "", true},
    {"OrderDoesNotMatter", {"IPCHandle:12", "ParentWindow:11"}, 11, 12, -1, "", true},
    {"LowerCasePrefixWithBlanks",
     {"parentwindow:  123 ", "ipchandle:\t456\n"},
     123,
     456,
     -1,
     "",
     true},
    {"ParentWithoutIpcHandle", {"ParentWindow:123"}, 123, 0, -1, "", false},
    {"PlusSign", {"ParentWindow:+5", "IPCHandle:+6"}, 5, 6, -1, "", true},
    {"ValueNotANumber", {"ParentWindow:12ab", "IPCHandle:456"}, 0, 456, -1, "", false},
    {"EmptyValue", {"ParentWindow:", "IPCHandle:456"}, 0, 456, -1, "", false},
    {"OnlyLow32BitsCount",
     {"ParentWindow:4294967297", "IPCHandle:-1"},
     1,
     0xFFFFFFFF,
     -1,
     "",
     true},
    {"LaterOverridesEarlier",
     {"ParentWindow:1", "IPCHandle:2", "ParentWindow:0"},
     0,
     2,
     -1,
     "",
     false},
    {"UnknownArgumentsIgnored",
     {"--type=renderer", "Parent:5", "XParentWindow:6"},
     0,
     0,
     -1,
     "",
     false},
    {"MapIdMinusOneAlone", {"MapID:-1"}, 0, 0, -1, "", false},
    {"UnreadableMapId", {"MapID:99"}, 0, 0, 99, "", false},
    {"StartMessageAlone", {"MapID:7"}, 0, 0, 7, "<root DoAction=\"baDisplayHTML\"/>", true},
    {"StartMessageWithHandles",
     {"ParentWindow:3", "MapID:7", "IPCHandle:4"},
     3,
     4,
     7,
     "<root DoAction=\"baDisplayHTML\"/>",
     true},
    {"LaterMessageReplacesText",
     {"MapID:7", "MapID:8"},
     0,
     0,
     8,
     "<root DoAction=\"baNavigate\"/>",
     true},
    {"UnreadableMessageClearsText", {"MapID:7", "MapID:99"}, 0, 0, 99, "", false},
    {"LaterMinusOneKeepsText",
     {"MapID:7", "MapID:-1"},
     0,
     0,
     -1,
     "<root DoAction=\"baDisplayHTML\"/>",
     true},
};

INSTANTIATE_TEST_SUITE_P(Arguments, CommandLineTest, ::testing::ValuesIn(kCommandLines),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lira
