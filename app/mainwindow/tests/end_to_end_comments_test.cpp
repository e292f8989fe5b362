// The comment viewer as a user meets it: the built program opened on archives made by the
// real Zip, with an archive comment, extended-attribute comments, both or neither; the
// viewer opened by the open itself (AutoComments), by the Comments button and by the
// pop-up menu's accelerator, its two texts switched by its radio buttons through pmctl.
#include <sys/xattr.h>

#include "testsupport/host_run.h"
#include "testsupport/quillarn_session.h"
#include "archiver/zip_comment.h"

using namespace quillarn_test;

namespace {

constexpr int kMain = 3000;
constexpr int kViewer = 3090;
constexpr int kText = 3091, kArchiveRadio = 3092, kEARadio = 3093, kOk = 3053;

// An EAT_ASCII value as the comment attributes store it.
std::string AsciiValue(const std::string& text) {
  return std::string{'\xFD', '\xFF', char(text.size() & 0xFF), char(text.size() >> 8)} + text +
         std::string(1, '\0');
}

class CommentsEndToEnd : public QuillarnSession {
 protected:
  // An archive of one member made by the real Zip, its comment read by Zip from stdin.
  std::filesystem::path MakeArchive(const std::string& name, const std::string* comment) {
    const std::filesystem::path src = dir_ / "src";
    std::filesystem::create_directories(src);
    std::ofstream(src / "member.txt") << "member text";
    const std::filesystem::path archive = dir_ / name;
    std::vector<std::string> args = {"/usr/bin/zip", "-q", archive.string(), "member.txt"};
    EXPECT_EQ(testsupport::RunHost(args, src.string()), 0);
    if (comment) {
      std::ofstream(dir_ / "comment.in", std::ios::binary) << *comment;
      EXPECT_EQ(testsupport::RunHost({"/usr/bin/zip", "-q", "-z", archive.string()}, src.string(),
                                     (dir_ / "comment.in").string()),
                0);
    }
    return archive;
  }
  static void SetSubject(const std::filesystem::path& archive, const std::string& subject) {
    const std::string value = AsciiValue(subject);
    ASSERT_EQ(setxattr(archive.c_str(), "user..SUBJECT", value.data(), value.size(), 0), 0);
  }

  // Waits until the control's field reads the value.
  bool Becomes(int frame, int id, const std::string& key, const std::string& value) {
    for (int i = 0; i < 100; ++i) {
      if (Field(frame, id, key) == value) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  bool ViewerShows(int seconds) {
    return Pmctl({"wait", "--frame", std::to_string(kViewer), "--timeout", std::to_string(seconds)})
               .code == 0;
  }
  bool ViewerGone() {
    for (int i = 0; i < 100; ++i) {
      if (!Control(kViewer, kText)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  void Click(int id, int frame) { Do({"click", std::to_string(id), "--frame", std::to_string(frame)}); }
  // Waits until the archive's listing shows (its totals line).
  void WaitForListing() {
    ASSERT_TRUE(TextBecomes(kMain, 3020, "(11 bytes in 1 files/dirs)", 30))
        << Field(kMain, 3020, "text") << Output();
  }
};

TEST_F(CommentsEndToEnd, TheOpenShowsBothCommentsAndTheRadioButtonsSwitchThem) {
  // The comment as the program hands it to Zip.
  const std::string comment = ZipCommentInput("First line\r\nSecond  line\r\n");
  const auto archive = MakeArchive("both.zip", &comment);
  SetSubject(archive, "The subject");
  Start({DrivePath(archive)});
  ASSERT_TRUE(ViewerShows(30)) << Output();

  // The entry holds the texts with LF line ends.
  const std::string archiveText = "First line\nSecond  line\n";
  // The open read the attributes without writing any: the text is the subject alone.
  const std::string eaText = "Subject:  The subject\n\n";
  EXPECT_EQ(Field(kViewer, kText, "text"), archiveText);
  EXPECT_EQ(Field(kViewer, kArchiveRadio, "checked"), "1");
  EXPECT_EQ(Field(kViewer, kEARadio, "checked"), "0");
  EXPECT_EQ(Field(kViewer, kEARadio, "enabled"), "true");
  for (int round = 0; round < 2; ++round) {
    Click(kEARadio, kViewer);
    EXPECT_TRUE(Becomes(kViewer, kText, "text", eaText)) << Field(kViewer, kText, "text");
    EXPECT_EQ(Field(kViewer, kEARadio, "checked"), "1");
    Click(kArchiveRadio, kViewer);
    EXPECT_TRUE(Becomes(kViewer, kText, "text", archiveText)) << Field(kViewer, kText, "text");
  }
  // Help shows the comments panel of the program's own help.
  Click(3026, kViewer);
  EXPECT_EQ(Pmctl({"wait", "--class", "Os2HelpPanel", "--text", "Archive comments", "--timeout",
                   "10"}).code,
            0);
  Do({"key", "Esc"});
  Click(kOk, kViewer);
  ASSERT_TRUE(ViewerGone());
  WaitForListing();

  // The Comments button shows what the open read, and so does Alt+C.
  ASSERT_TRUE(Becomes(kMain, 3004, "enabled", "true"));
  Click(3004, kMain);
  ASSERT_TRUE(ViewerShows(10));
  EXPECT_EQ(Field(kViewer, kText, "text"), archiveText);
  Click(kOk, kViewer);
  ASSERT_TRUE(ViewerGone());
  ASSERT_TRUE(Becomes(kMain, 3004, "enabled", "true"));
  Do({"key", "Alt+C"});
  ASSERT_TRUE(ViewerShows(10));
  Click(kOk, kViewer);
  ASSERT_TRUE(ViewerGone());
}

TEST_F(CommentsEndToEnd, OnlyAttributeCommentsOpenOnTheirText) {
  const auto archive = MakeArchive("eas.zip", nullptr);
  SetSubject(archive, "Only the subject");
  Start({DrivePath(archive)});
  ASSERT_TRUE(ViewerShows(30)) << Output();
  EXPECT_EQ(Field(kViewer, kText, "text"), "Subject:  Only the subject\n\n");
  EXPECT_EQ(Field(kViewer, kArchiveRadio, "enabled"), "false");
  EXPECT_EQ(Field(kViewer, kEARadio, "checked"), "1");
  Click(kOk, kViewer);
  ASSERT_TRUE(ViewerGone());

  // With AutoComments off the next open shows no viewer; the Comments button still does.
  // The open names its archive in the title once the viewer would have shown.
  const auto second = MakeArchive("eas2.zip", nullptr);
  SetSubject(second, "Only the subject");
  ASSERT_TRUE(Becomes(kMain, 3013, "checked", "1"));
  Click(3013, kMain);
  ASSERT_TRUE(Becomes(kMain, 3013, "checked", "0"));
  Click(1, kMain);
  Do({"wait", "--frame", "256", "--text", "Open Archive", "--timeout", "10"});
  Click(258, 256);
  Do({"key", "End"});
  for (int i = 0; i < 20; ++i) Do({"key", "Backspace"});
  Do({"type", DrivePath(second)});
  Click(1, 256);
  bool titled = false;
  for (int i = 0; i < 300 && !titled; ++i) {
    for (const Fields& w : Windows())
      if (w.at("class") == "WC_FRAME" && w.at("id") == std::to_string(kMain) &&
          w.at("text").ends_with(DrivePath(second)))
        titled = true;
    if (!titled) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(titled) << Output();
  EXPECT_FALSE(ViewerShows(0));
  ASSERT_TRUE(Becomes(kMain, 3004, "enabled", "true"));
  Click(3004, kMain);
  ASSERT_TRUE(ViewerShows(10));
  Click(kOk, kViewer);
  ASSERT_TRUE(ViewerGone());
}

TEST_F(CommentsEndToEnd, WithoutACommentNothingOpensAndTheButtonStaysOff) {
  const auto archive = MakeArchive("plain.zip", nullptr);
  Start({DrivePath(archive)});
  WaitForListing();
  EXPECT_FALSE(ViewerShows(2));
  EXPECT_EQ(Field(kMain, 3004, "enabled"), "false");
}

}  // namespace
