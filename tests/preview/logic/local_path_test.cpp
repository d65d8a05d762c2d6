/*
 * Covers how a name in a link becomes a local path. ResolveLocalPath is tested against an invented
 * set of files, since it works on strings and asks the given predicate what exists.
 * LocalLinkTarget is tested with real files in a temporary folder, because its answer must name a
 * file that is there; an empty string means refusal.
 */
#include "preview/logic/local_path.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/files/local_file.h"
#include "support/temp_folder.h"
#include "textutil/encoding.h"

namespace lira {
namespace {

// The returned closure owns the set, so it may outlive this call. Names match by exact spelling.
FileExistsFn Existing(std::set<std::u16string> files) {
  return [files = std::move(files)](std::u16string_view p) {
    return files.contains(std::u16string(p));
  };
}

TEST(ResolveLocalPath, ResolvesAsTheTableSays) {
  struct Row {
    std::u16string name;
    std::u16string lastContentUrl;
    std::u16string expected;
  };
  // Any other name takes the fallback, whose result need not exist: /mail/doc.pdf is expected
  // though it is missing here. Slash, backslash and drive colon all end the folder part, so
  // x:doc.pdf contributes doc.pdf.
  const auto exists = Existing({u"/abs/file.pdf", u"here.pdf"});
  const Row rows[] = {
      // An existing name is taken as it is.
      {u"/abs/file.pdf", u"/mail/shown.html", u"/abs/file.pdf"},
      {u"here.pdf", u"/mail/shown.html", u"here.pdf"},
      // Otherwise its file-name part goes into the shown file's folder.
      {u"doc.pdf", u"/mail/shown.html", u"/mail/doc.pdf"},
      {u"/other/dir/doc.pdf", u"/mail/shown.html", u"/mail/doc.pdf"},
      {u"C:\\Users\\me\\doc.pdf", u"/mail/shown.html", u"/mail/doc.pdf"},
      {u"x:doc.pdf", u"/mail/sub\\shown.html", u"/mail/sub\\doc.pdf"},
      // Shown content that is no local path: unchanged.
      {u"doc.pdf", u"", u"doc.pdf"},
      {u"doc.pdf", u"file:///mail/shown.html", u"doc.pdf"},
      {u"doc.pdf", u"https://example.com/a.html", u"doc.pdf"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ResolveLocalPath(row.name, row.lastContentUrl, exists), row.expected)
        << ToUtf8(row.name) << " beside " << ToUtf8(row.lastContentUrl);
  }
}

TEST(LocalLinkTarget, FindsRealFilesAsWrittenOrPercentDecoded) {
  const test::TempFolder dir;
  const std::u16string folder = FromUtf8(dir.Path());
  dir.Write("plain.pdf", "%PDF");
  dir.Write("a%20b.pdf", "%PDF");  // a name that really holds an escape wins over its decoding
  dir.Write("报告 1.pdf", "%PDF");
  // This file is never written; the address serves to supply the folder for relative names.
  const std::u16string shown = folder + u"/shown.html";
  const FileExistsFn exists = FileExists;

  EXPECT_EQ(LocalLinkTarget(folder + u"/plain.pdf", shown, exists), folder + u"/plain.pdf");
  EXPECT_EQ(LocalLinkTarget(u"plain.pdf", shown, exists), folder + u"/plain.pdf");
  EXPECT_EQ(LocalLinkTarget(u"a%20b.pdf", shown, exists), folder + u"/a%20b.pdf");
  EXPECT_EQ(LocalLinkTarget(folder + u"/%E6%8A%A5%E5%91%8A%201.pdf", shown, exists),
            folder + u"/报告 1.pdf");
  EXPECT_EQ(LocalLinkTarget(u"%E6%8A%A5%E5%91%8A%201.pdf", shown, exists), folder + u"/报告 1.pdf");
}

TEST(LocalLinkTarget, RefusesWhatNamesNoFile) {
  const test::TempFolder dir;
  const std::u16string folder = FromUtf8(dir.Path());
  const std::u16string shown = folder + u"/shown.html";
  const FileExistsFn exists = FileExists;
  // The folder itself and ".." exist but are directories, so existence alone is not enough. "%"
  // and "%zz" are broken escapes, %00 would decode to a NUL that ends a C path early, and 5000
  // characters exceed the usual limit for a file name.
  const std::u16string names[] = {
      u"",
      u"missing.pdf",
      folder,
      u"..",
      u"%",
      u"bad%zz.pdf",
      u"nul%00.pdf",
      std::u16string(5000, u'a'),
      u"\"; rm -rf ~; \".pdf",
  };
  for (const std::u16string& name : names) {
    EXPECT_EQ(LocalLinkTarget(name, shown, exists), u"") << ToUtf8(name);
  }
}

}  // namespace
}  // namespace lira
