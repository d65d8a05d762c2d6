/*
 * Feeds lists of dropped URIs to DroppedFilePaths and compares the complete result, so the order
 * of the paths counts as well as their text. Unusable entries are left out without failing the
 * rest: a file on another host disappears while the local one after it is still returned.
 */
#include "preview/logic/dropped_files.h"

#include <gtest/gtest.h>

namespace lira {
namespace {

struct DropCase {
  const char* name;
  std::vector<std::string> uris;
  std::vector<std::u16string> paths;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in DropCase's namespace.
void PrintTo(const DropCase& drop, std::ostream* out) { *out << drop.name; }

class DroppedFiles : public ::testing::TestWithParam<DropCase> {};

TEST_P(DroppedFiles, KeepsLocalFilesOnly) {
  EXPECT_EQ(DroppedFilePaths(GetParam().uris), GetParam().paths);
}

INSTANTIATE_TEST_SUITE_P(
    UriLists, DroppedFiles,
    ::testing::Values(
        DropCase{"TwoFilesInOrder",
                 {"file:///home/u/b.txt", "file:///home/u/a.eml"},
                 {u"/home/u/b.txt", u"/home/u/a.eml"}},
        DropCase{"EscapesDecoded", {"file:///tmp/a%20b%C3%A9.txt"}, {u"/tmp/a b\u00e9.txt"}},
        DropCase{"Localhost", {"file://localhost/tmp/x"}, {u"/tmp/x"}},
        DropCase{"OtherHostSkipped", {"file://server/share/x", "file:///tmp/y"}, {u"/tmp/y"}},
        DropCase{"WebAddressesSkipped", {"https://example.com/x", "mailto:a@b.c"}, {}},
        DropCase{"MalformedSkipped", {"", "file:", "file://%ZZ"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lira
