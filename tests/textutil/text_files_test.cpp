/*
 * Exercises LoadTextFile and SaveTextFile on real files in a temporary folder, with the ANSI code
 * page fixed at 1252 so that results do not depend on the environment. Loading starts from raw
 * bytes and covers the choice of encoding, line ends and paths that give empty text. Saving is
 * checked for exact bytes, file mode, leftovers of an older file and reported failure. The last
 * test joins the two in a round trip.
 */
#include "textutil/text_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/temp_folder.h"
#include "test_support.h"

namespace lira {
namespace {

class TextFiles : public testing::Test {
 protected:
  std::u16string Load(std::string_view bytes, TextEncoding e) {
    return LoadTextFile(FromUtf8(folder_.Write("in.txt", bytes)), e);
  }
  std::u16string Path(std::string_view name) const { return FromUtf8(folder_.File(name)); }

  test::ScopedCodePage cp_{1252};
  test::TempFolder folder_;
};

// bytes is a std::string because UTF-16 data contains zero bytes; those rows pass an explicit
// length, since construction from a plain literal would stop at the first zero.
struct LoadCase {
  const char* name;
  std::string bytes;
  TextEncoding encoding;
  std::u16string_view expected;
};

// A mark is removed only when it belongs to the encoding in use: EF BB BF disappears when UTF8 is
// given, but becomes three characters when ANSI is given.
TEST_F(TextFiles, LoadTextFileDetectsAndStripsTheEncoding) {
  const LoadCase cases[] = {
      {"utf8 without mark", "h\xC3\xA9llo\nw\xC3\xB6rld", TextEncoding::Unspecified,
       u"h\u00E9llo\r\nw\u00F6rld"},
      {"utf8 mark",
       "\xEF\xBB\xBF"
       "caf\xC3\xA9",
       TextEncoding::Unspecified, u"caf\u00E9"},
      {"utf16le mark",
       std::string("\xFF\xFE"
                   "A\0\xE9\0",
                   6),
       TextEncoding::Unspecified, u"A\u00E9"},
      {"utf16be mark", std::string("\xFE\xFF\0A\0\xE9", 6), TextEncoding::Unspecified, u"A\u00E9"},
      {"ansi", "caf\xE9 \xE9t\xE9", TextEncoding::Unspecified, u"caf\u00E9 \u00E9t\u00E9"},
      {"pure ascii is ansi", "plain", TextEncoding::Unspecified, u"plain"},
      {"given utf8 strips its mark",
       "\xEF\xBB\xBF"
       "x",
       TextEncoding::UTF8, u"x"},
      {"given encoding keeps another mark",
       "\xEF\xBB\xBF"
       "x",
       TextEncoding::ANSI, u"\u00EF\u00BB\u00BFx"},
      {"given utf16le",
       std::string("\xFF\xFE"
                   "A\0",
                   4),
       TextEncoding::UTF16LE, u"A"},
      {"ascii", "a\xE9", TextEncoding::ASCII, u"a?"},
      {"empty", "", TextEncoding::Unspecified, u""},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Load(c.bytes, c.encoding), c.expected);
  }
}

// The last line end is dropped and the others become CR LF. Only one is dropped, so two blank
// lines still give one CR LF. LF followed by CR counts as two line ends, which is why the last row
// keeps one.
TEST_F(TextFiles, LoadTextFileRejoinsLinesWithCrLf) {
  const std::pair<std::string, std::u16string_view> cases[] = {
      {"a\r\nb\nc\rd\r\n", u"a\r\nb\r\nc\r\nd"},
      {"a\n\nb", u"a\r\n\r\nb"},
      {"\r\n\r\n", u"\r\n"},
      {"\n", u""},
      {"a\n\r", u"a\r\n"},
  };
  for (const auto& [bytes, expected] : cases) {
    EXPECT_EQ(Load(bytes, TextEncoding::Unspecified), expected) << testing::PrintToString(bytes);
  }
}

// The first and third inputs are 18 bytes long, so an empty read falls short by more than 10; the
// second has 9. The good read turns 20 bytes into 18 units, a gap that is small enough.
TEST_F(TextFiles, Utf8ReadOfLatin1FallsBackToAsciiWhenFarTooShort) {
  // The strict UTF-8 read gives nothing; the file is more than 10 bytes long.
  EXPECT_EQ(Load("caf\xE9 au lait cr\xE8me", TextEncoding::UTF8), u"caf? au lait cr?me");
  // Within 10 bytes of nothing, the empty read stands.
  EXPECT_EQ(Load("caf\xE9 noir", TextEncoding::UTF8), u"");
  // Several lines: the whole read fails too, and the ASCII read keeps the lines.
  EXPECT_EQ(Load("caf\xE9\nau lait cr\xE8me", TextEncoding::UTF8), u"caf?\r\nau lait cr?me");
  // A good UTF-8 read of the right length stays.
  EXPECT_EQ(Load("caf\xC3\xA9 au lait cr\xC3\xA8me", TextEncoding::UTF8),
            u"caf\u00E9 au lait cr\u00E8me");
}

// The input holds one valid UTF-8 pair, C3 A9, against two stray E9 bytes; read as ANSI, the pair
// becomes two characters.
TEST_F(TextFiles, UndetectedUtf8IsReadAsAnsi) {
  // Detection found nothing (no mark, Bad >= Good), so ANSI reads every byte.
  EXPECT_EQ(Load("\xE9t\xE9 \xC3\xA9", TextEncoding::Unspecified), u"\u00E9t\u00E9 \u00C3\u00A9");
}

TEST_F(TextFiles, LoadTextFileOfAMissingFileIsEmpty) {
  EXPECT_EQ(LoadTextFile(Path("missing.txt"), TextEncoding::Unspecified), u"");
  EXPECT_EQ(LoadTextFile(FromUtf8(folder_.Path()), TextEncoding::UTF8), u"");
}

// A plain open of a FIFO blocks until something opens its other end, which nothing does here, so a
// blocking open would hang the test.
TEST_F(TextFiles, LoadTextFileNeverWaitsOnAPipe) {
  const std::string fifo = folder_.File("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const TextEncoding e : {TextEncoding::Unspecified, TextEncoding::UTF8}) {
    EXPECT_EQ(LoadTextFile(FromUtf8(fifo), e), u"");
  }
  EXPECT_FALSE(SaveTextFile(FromUtf8(fifo), u"x", TextEncoding::Unspecified));
}

// The letter é has different bytes in UTF-8, in each UTF-16 order and in ANSI, and ASCII cannot
// hold it, hence "?". Unspecified saves as UTF-8 with its mark, while ANSI and ASCII write no
// mark.
TEST_F(TextFiles, SaveTextFileWritesPreambleAndText) {
  const std::pair<TextEncoding, std::string> cases[] = {
      {TextEncoding::Unspecified,
       "\xEF\xBB\xBF"
       "\xC3\xA9"},
      {TextEncoding::UTF8,
       "\xEF\xBB\xBF"
       "\xC3\xA9"},
      {TextEncoding::UTF16LE, std::string("\xFF\xFE\xE9\0", 4)},
      {TextEncoding::UTF16BE, std::string("\xFE\xFF\0\xE9", 4)},
      {TextEncoding::ANSI, "\xE9"},
      {TextEncoding::ASCII, "?"},
  };
  for (const auto& [encoding, bytes] : cases) {
    SCOPED_TRACE(static_cast<int>(encoding));
    ASSERT_TRUE(SaveTextFile(Path("out.txt"), u"\u00E9", encoding));
    EXPECT_EQ(test::TempFolder::Read(folder_.File("out.txt")), bytes);
  }
}

TEST_F(TextFiles, SaveTextFileOverALongerFileLeavesNoOldBytes) {
  const std::string path = folder_.Write("old.html", std::string(5000, 'x'));
  ASSERT_TRUE(SaveTextFile(FromUtf8(path), u"<p>new</p>", TextEncoding::Unspecified));
  // The 3 mark bytes and 10 text bytes must be the whole file; without truncation, 4987 old bytes
  // would follow.
  EXPECT_EQ(test::TempFolder::Read(path), "\xEF\xBB\xBF<p>new</p>");
  EXPECT_EQ(LoadTextFile(FromUtf8(path), TextEncoding::UTF8), u"<p>new</p>");
}

TEST_F(TextFiles, SaveTextFileCreatesPrivateFiles) {
  ASSERT_TRUE(SaveTextFile(Path("new.html"), u"x", TextEncoding::Unspecified));
  struct stat st {};
  ASSERT_EQ(stat(folder_.File("new.html").c_str(), &st), 0);
  // The mask drops the file type bits and keeps the permissions: read and write for the owner,
  // nothing for group or others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A missing parent folder is not created, and a folder cannot be the target; both must come back
// as false rather than as an exception.
TEST_F(TextFiles, SaveTextFileReportsFailure) {
  EXPECT_FALSE(SaveTextFile(Path("no/such/folder/x.txt"), u"x", TextEncoding::Unspecified));
  EXPECT_FALSE(SaveTextFile(FromUtf8(folder_.Path()), u"x", TextEncoding::Unspecified));
}

TEST_F(TextFiles, SavedTextLoadsBackInEveryEncoding) {
  // The sample uses CR LF and has no final line end, because loading would change anything else.
  // U+1F600 takes a surrogate pair. ANSI and ASCII are left out below, as neither can hold the
  // Chinese character or the emoji.
  const std::u16string text = u"Zeile 1 \u00E4\u00F6\r\nline 2 \u4E2D\U0001F600";
  for (const TextEncoding e : {TextEncoding::Unspecified, TextEncoding::UTF8, TextEncoding::UTF16LE,
                               TextEncoding::UTF16BE}) {
    SCOPED_TRACE(static_cast<int>(e));
    ASSERT_TRUE(SaveTextFile(Path("rt.txt"), text, e));
    // This load has only the saved mark and bytes to find the encoding by; the next is told it and
    // must still strip the mark.
    EXPECT_EQ(LoadTextFile(Path("rt.txt"), TextEncoding::Unspecified), text);
    EXPECT_EQ(LoadTextFile(Path("rt.txt"), e), text);
  }
}

}  // namespace
}  // namespace lira
