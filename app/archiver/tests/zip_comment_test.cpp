// The archive comment through the real Zip ("-z" from the written file) and back through
// the real UnZip ("-z") and the reading of its output.
#include "archiver/zip_comment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/drive_test.h"
#include "app/globals.h"
#include "archiver/open_archive.h"
#include "testsupport/host_run.h"

namespace {

using testsupport::RunHost;

class ZipCommentTest : public DriveTest {
 protected:
  void SetUp() override {
    DriveTest::SetUp();
    CommittedSettings.UnZipProgram = "unzip";
    CrLf = "\r\n";
    WriteHostFile("m.txt", "member");
    ASSERT_EQ(RunHost({"zip", "-q", "a.zip", "m.txt"}, Host(""), "/dev/null", "/dev/null"), 0);
  }
  // The comment as the archive stores it: the bytes behind the end record.
  std::string StoredComment() const {
    const std::string zip = ReadHostFile("a.zip");
    const size_t end = zip.rfind("PK\x05\x06");
    return end == std::string::npos ? "<no end record>" : zip.substr(end + 22);
  }
  // Writes the comment with Zip, then reads it back as the open does.
  std::string RoundTrip(const GuiString& comment) {
    EXPECT_EQ(WriteZipCommentFile(comment, "C:\\comment.tmp"), GuiFileOk);
    EXPECT_EQ(RunHost({"zip", "-q", "-z", "a.zip"}, Host(""), Host("comment.tmp"), "/dev/null"), 0);
    EXPECT_EQ(RunHost({"unzip", "-z", "a.zip"}, Host(""), "/dev/null", Host("listed.tmp")), 0);
    return readCommentsFromFile("C:\\listed.tmp").text();
  }
};

TEST_F(ZipCommentTest, TheCommentReadBackIsTheCommentWritten) {
  const struct {
    const char* comment;
    const char* stored;  // as the archive holds it
    const char* readBack;
  } cases[] = {
      {"first\r\nsecond\r\n", "first\r\nsecond", "first\r\nsecond\r\n"},
      // Typed without a last line end: every line read ends in one.
      {"first\r\nsecond", "first\r\nsecond", "first\r\nsecond\r\n"},
      // A loaded file that ended in a line end: its empty last line stays.
      {"A\r\nB\r\n\r\n", "A\r\nB\r\n\r\n", "A\r\nB\r\n\r\n"},
      {"one\r\n\r\n\r\ntwo\r\n", "one\r\n\r\n\r\ntwo", "one\r\n\r\n\r\ntwo\r\n"},
      {"tab\there \x01 and blanks  \r\n", "tab\there \x01 and blanks  ",
       "tab\there \x01 and blanks  \r\n"},
      // Empty lines in front are never read back, so they are not written.
      {"\r\n\r\nlate start\r\n", "late start", "late start\r\n"},
      // A line of one "." ends what Zip reads: at the end it stays, inside it keeps the rest.
      {"A\r\n.\r\n", "A\r\n.", "A\r\n.\r\n"},
      {"A\r\n.\r\nB\r\n", "A\r\n. \r\nB", "A\r\n. \r\nB\r\n"},
      {".\r\n", ".", ".\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoundTrip(c.comment), c.readBack) << c.comment;
    EXPECT_EQ(StoredComment(), c.stored) << c.comment;
    // Read, then written back unchanged: the same again.
    EXPECT_EQ(RoundTrip(c.readBack), c.readBack) << c.comment;
    EXPECT_EQ(StoredComment(), c.stored) << c.comment;
  }
}

TEST_F(ZipCommentTest, AClearedCommentLeavesNoCommentAtAll) {
  for (const char* cleared : {"", "\r\n", "\r\n\r\n"}) {
    ASSERT_EQ(RoundTrip("something\r\n"), "something\r\n");
    EXPECT_EQ(RoundTrip(cleared), "") << cleared;
    EXPECT_EQ(StoredComment(), "") << cleared;
    EXPECT_EQ(ReadHostFile("comment.tmp"), "");
  }
  EXPECT_EQ(RoundTrip(GuiString()), "");
}

}  // namespace
